/*
 * Draws the sample images as PNG bytes in memory with cairo: a cover for each sample work, an
 * avatar and three banners, each keyed by the path it is served under. sampleImages builds the
 * whole map on its first call and hands back the same map after that. Each picture goes through
 * drawPng, which makes an ARGB surface, runs a drawing callback on it and streams the encoded PNG
 * into a string. The callbacks paint a gradient first, then translucent bubbles, bars and
 * seven-segment digits, so each later layer lies on top of the earlier ones.
 */
#include "devservice/Images.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>

#include <cairo.h>

#include "devservice/SampleWorks.h"

namespace devservice {

namespace {

struct Rgb {
    double r, g, b;
};

constexpr std::array<std::array<Rgb, 2>, 4> kPalettes{{
    {{{0.95, 0.42, 0.14}, {0.99, 0.75, 0.35}}},
    {{{0.16, 0.45, 0.75}, {0.45, 0.80, 0.90}}},
    {{{0.62, 0.12, 0.22}, {0.95, 0.55, 0.45}}},
    {{{0.18, 0.55, 0.38}, {0.70, 0.88, 0.55}}},
}};

// cairo calls this once for each chunk of encoded PNG; the chunks are appended in order and every
// call reports success.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The context is destroyed before the PNG is written. The surface stays alive because this
// function keeps its own reference to it until cairo_surface_destroy.
std::string drawPng(int width, int height, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendPng, &png);
    cairo_surface_destroy(surface);
    return png;
}

// The gradient is diagonal: palette[0] is at the top-left corner and palette[1] at the
// bottom-right, and it covers the whole surface.
void gradient(cairo_t* cr, double width, double height, const std::array<Rgb, 2>& palette) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(pattern, 0, palette[0].r, palette[0].g, palette[0].b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, palette[1].r, palette[1].g, palette[1].b);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
}

// Where the bubbles fall depends only on the seed, so every run gives the same picture. For
// example, with seed 0 and a 400 by 400 image, the first bubble sits at (111, 106) with a radius
// of 32. Each bubble is filled on its own, so where they overlap the image grows brighter.
void bubbles(cairo_t* cr, double width, double height, int seed) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    for (int i = 0; i < 6; ++i) {
        const double x = std::fmod(37.0 * (i + 1) * (seed + 3), width);
        const double y = std::fmod(53.0 * (i + 2) * (seed + 1), height);
        const double radius = (0.08 + 0.04 * ((i + seed) % 3)) * std::min(width, height);
        cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

// Digits drawn as seven segments: font rendering would pull in fontconfig, whose caches
// live until the process ends and show up as leaks under the sanitizers.
void digits(cairo_t* cr, std::string_view text, double height, double x, double y) {
    // Segments a to g of each digit, as bits 0 to 6.
    static constexpr std::array<int, 10> kSegments{0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                                   0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // A digit is as wide as half its height and spans two squares of that size. With a height of
    // 110, w is 55 and each character moves x by 88.
    const double w = height / 2;
    const double h = height / 2;
    const std::array<std::array<double, 4>, 7> lines{{
        {0, 0, w, 0},         // a
        {w, 0, w, h},         // b
        {w, h, w, 2 * h},     // c
        {0, 2 * h, w, 2 * h}, // d
        {0, h, 0, 2 * h},     // e
        {0, 0, 0, h},         // f
        {0, h, w, h},         // g
    }};
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, height / 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            const int segments = kSegments[static_cast<std::size_t>(c - '0')];
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if ((segments & (1 << i)) != 0) {
                    cairo_move_to(cr, x + lines[i][0], y + lines[i][1]);
                    cairo_line_to(cr, x + lines[i][2], y + lines[i][3]);
                }
            }
            // One stroke for each digit draws all its segments with the round caps set above.
            cairo_stroke(cr);
        }
        // Non-digits draw nothing but still move x, so they leave a gap one digit wide.
        x += w * 1.6;
    }
}

// The palette cycles with the index: index 5 takes palette 1. Only the digits of the id are drawn,
// 110 high, starting at (40, 110).
std::string cover(std::size_t index, const std::string& id) {
    return drawPng(400, 400, [&](cairo_t* cr) {
        gradient(cr, 400, 400, kPalettes[index % kPalettes.size()]);
        bubbles(cr, 400, 400, static_cast<int>(index));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_rectangle(cr, 40, 260, 320, 6);
        cairo_fill(cr);
        digits(cr, id, 110, 40, 110);
    });
}

std::string avatar() {
    return drawPng(160, 160, [](cairo_t* cr) {
        gradient(cr, 160, 160, kPalettes[1]);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The head is a full circle. The arc below runs from angle pi to 2 pi, which in cairo's
        // downward y is the upper half of a circle centred at (80, 170). That gives shoulders from
        // y 108 down to the bottom edge, where they are clipped.
        cairo_arc(cr, 80, 62, 30, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_arc(cr, 80, 170, 62, std::numbers::pi, 2 * std::numbers::pi);
        cairo_fill(cr);
    });
}

std::string banner(int number) {
    return drawPng(750, 205, [&](cairo_t* cr) {
        // Subtracting one makes banners 1 to 3 take palettes 0 to 2.
        gradient(cr, 750, 205, kPalettes[static_cast<std::size_t>(number - 1) % kPalettes.size()]);
        bubbles(cr, 750, 205, number * 5);
        digits(cr, std::to_string(number), 110, 60, 48);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_rectangle(cr, 160, 96, 520, 12);
        cairo_fill(cr);
    });
}

} // namespace

const std::map<std::string, std::string>& sampleImages() {
    // A static local is initialised once, even under concurrent first calls; every image is drawn
    // on that first call, and later calls cost only the return.
    static const std::map<std::string, std::string> images = [] {
        std::map<std::string, std::string> drawn;
        const auto& works = sampleWorks();
        for (std::size_t i = 0; i < works.size(); ++i) {
            drawn[coverPath(works[i].id)] = cover(i, works[i].id);
        }
        drawn[std::string(avatarPath)] = avatar();
        for (int number = 1; number <= 3; ++number) {
            drawn["/ToviraApp/banner" + std::to_string(number) + ".jpg"] = banner(number);
        }
        return drawn;
    }();
    return images;
}

} // namespace devservice
