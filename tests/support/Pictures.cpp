/*
 * Draws a test picture with cairo on an in-memory ARGB surface and encodes it as PNG bytes into a
 * std::string through a write callback.
 */
#include "tests/support/Pictures.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>

namespace testsupport {

namespace {
// cairo's PNG write callback: `closure` is the string given to cairo_surface_write_to_png_stream,
// and each chunk is appended in the order cairo emits it; it never reports an error.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

std::string pngOf(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.95, 0.42, 0.14);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.16, 0.45, 0.75);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    // The disc is centred at a third of each side, with a radius of a quarter of the shorter side:
    // 400 x 400 gives centre (133.3, 133.3) and radius 100.
    cairo_arc(cr, width / 3.0, height / 3.0, std::min(width, height) / 4.0, 0,
              2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface, append, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

} // namespace testsupport
