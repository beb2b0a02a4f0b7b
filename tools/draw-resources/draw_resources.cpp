// Draws the app's own pictures (navigation and statistics icons, tab backgrounds, the logo,
// the social buttons, the guide pages, the share icons and the placeholders) and writes each
// one as a PNG file into the folder given on the command line.
//
// The image loader takes one pixel per point, so every picture is drawn at the size in points
// of the view that shows it.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;

// A colour as cairo takes it, each component from 0 to 1; opacity is passed separately to
// setColor.
struct Color {
    double r;
    double g;
    double b;
};

// Maps 0–255 channel values onto cairo's 0–1 range, so rgb(239, 107, 37) gives about (0.937,
// 0.420, 0.145).
constexpr Color rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

// The app's orange, as on its sign-in and sign-out buttons.
constexpr Color kAccent = rgb(239, 107, 37);
constexpr Color kAccentLight = rgb(250, 160, 110);
constexpr Color kDark = rgb(61, 61, 61);
constexpr Color kGrey = rgb(152, 152, 152);
constexpr Color kLightGrey = rgb(204, 204, 204);
constexpr Color kWhite = rgb(255, 255, 255);

// The usual colours of the social platforms.
constexpr Color kWeChatGreen = rgb(7, 193, 96);
constexpr Color kQQBlue = rgb(18, 183, 245);
constexpr Color kWeiboRed = rgb(230, 22, 45);
constexpr Color kQzoneGold = rgb(247, 181, 0);

// Alpha defaults to fully opaque; the colour becomes the source for the next fill, stroke or paint
// on cr.
void setColor(cairo_t* cr, Color c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Starts a new sub-path so the first arc is not joined by a line to any current point, then draws
// the four corners clockwise from the top right; each cairo_arc adds the straight edge from the
// previous corner. r should be at most half of w and of h, or the corners overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Strokes and so clears the path built so far, with round caps and joins so short strokes and
// sharp corners end softly.
void strokeRound(cairo_t* cr, Color c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Builds the whole circle as its own sub-path, then fills and clears it; the colour is set after
// the path, which cairo allows because the path does not hold a source.
void fillCircle(cairo_t* cr, double cx, double cy, double r, Color c, double alpha = 1.0) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

enum class Weight { Regular, Bold };

// One line of text in the app's CJK family, with metrics that do not depend on hinting
// (as the platform lays out its own text).
class Text {
public:
    // The layout is created from cr, so it inherits cr's transform (the scale set in writePicture)
    // and is later drawn on that same cr.
    Text(cairo_t* cr, std::string_view text, double pixelSize, Weight weight)
        : cr_(cr), layout_(pango_cairo_create_layout(cr)) {
        // Turning off hinted metrics and hinting keeps extents fractional and independent of the
        // pixel grid, so centring comes out the same at any scale.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
        cairo_font_options_destroy(options);
        // Tells the layout its context's font options changed; without it the layout could keep
        // metrics computed under the old options.
        pango_layout_context_changed(layout_);

        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "Noto Sans CJK SC");
        pango_font_description_set_weight(font, weight == Weight::Bold ? PANGO_WEIGHT_BOLD
                                                                       : PANGO_WEIGHT_NORMAL);
        // Absolute size is in device units times PANGO_SCALE, so pixelSize is in the user units of
        // cr (points here), not typographic points.
        pango_font_description_set_absolute_size(font, pixelSize * PANGO_SCALE);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
        // Extents are measured once, after font and text are both set; the draw methods reuse them
        // and assume neither changes afterwards.
        pango_layout_get_extents(layout_, &ink_, &logical_);
    }
    // The layout is owned by this object and unreferenced here; cr_ is only borrowed and must
    // outlive the Text.
    ~Text() { g_object_unref(layout_); }
    // Copying is deleted because two copies would unreference the same layout twice.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    double inkWidth() const { return units(ink_.width); }

    // Centres the drawn glyphs themselves on (cx, cy): right for short labels inside icons.
    void drawInkCentred(double cx, double cy, Color c) const {
        // ink_.x and ink_.y are the glyphs' offset from the layout origin, so subtracting them
        // places the ink box itself. Example: ink x 1, width 20, cx 19 gives origin 8, so the ink
        // spans 9 to 29 and its centre is 19.
        drawAt(cx - units(ink_.x) - units(ink_.width) / 2,
               cy - units(ink_.y) - units(ink_.height) / 2, c);
    }

    // Centres the line horizontally on cx with its line box starting at top.
    void drawLineCentred(double cx, double top, Color c) const {
        // Uses the logical box instead of the ink, so lines of different text share a baseline
        // pattern and are centred on their advance width, not their visible glyphs.
        drawAt(cx - units(logical_.x) - units(logical_.width) / 2, top - units(logical_.y), c);
    }

    // Starts the glyphs at x, with their ink box vertically centred on cy.
    void drawInkLeft(double x, double cy, Color c) const {
        drawAt(x - units(ink_.x), cy - units(ink_.y) - units(ink_.height) / 2, c);
    }

private:
    // Pango measures in units of 1/PANGO_SCALE of a user unit, so a value of 12 * PANGO_SCALE
    // becomes 12.0.
    static double units(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

    // Save and restore keep the colour and current point of the caller unchanged;
    // pango_cairo_show_layout draws with the layout's top-left at the current point.
    void drawAt(double x, double y, Color c) const {
        cairo_save(cr_);
        setColor(cr_, c);
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, layout_);
        cairo_restore(cr_);
    }

    cairo_t* cr_;
    PangoLayout* layout_;
    PangoRectangle ink_{};
    PangoRectangle logical_{};
};

// Glyphs used by several pictures ------------------------------------------------------------

// Three dots joined by two lines, the usual "share" sign, in a box of side `s` at (x, y).
void shareGlyph(cairo_t* cr, double x, double y, double s, Color c, double line) {
    // Dot radius and dot centres are fractions of s, so the glyph scales with its box; for s = 40
    // the dots have radius 4.8.
    const double r = s * 0.12;
    const double ax = x + s * 0.74, ay = y + s * 0.22;
    const double bx = x + s * 0.26, by = y + s * 0.5;
    const double cx = x + s * 0.74, cy = y + s * 0.78;
    // The two lines are stroked first so the three dots drawn over them hide the line ends.
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, cx, cy);
    strokeRound(cr, c, line);
    fillCircle(cr, ax, ay, r, c);
    fillCircle(cr, bx, by, r, c);
    fillCircle(cr, cx, cy, r, c);
}

// Ten vertices alternating outer and inner radius, 36 degrees apart, starting straight up at -90
// degrees; i = 1 lies at -54 degrees on the inner radius, giving a five-pointed star. It only
// builds the path; the caller fills it.
void star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double angle = -kPi / 2 + i * kPi / 5;
        const double r = (i % 2 == 0) ? outer : inner;
        const double px = cx + r * std::cos(angle);
        const double py = cy + r * std::sin(angle);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// A landscape (sun and two hills) inside the rectangle, standing for a picture.
void landscape(cairo_t* cr, double x, double y, double w, double h, Color c, double alpha) {
    // Sun disc first, filled at once, then one polygon with two peaks that closes along the bottom
    // edge of the rectangle.
    fillCircle(cr, x + w * 0.72, y + h * 0.3, h * 0.13, c, alpha);
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x + w * 0.35, y + h * 0.45);
    cairo_line_to(cr, x + w * 0.58, y + h * 0.75);
    cairo_line_to(cr, x + w * 0.72, y + h * 0.6);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

// Back item, statistics header, tabs ---------------------------------------------------------

// Back arrow of the pushed screens' navigation bar (18 x 22 button).
void drawBackArrow(cairo_t* cr, double, double) {
    // Ignores its size arguments: the chevron uses fixed coordinates for the 18 by 22 button, with
    // its point at half the height, 11.
    cairo_move_to(cr, 12.5, 4);
    cairo_line_to(cr, 5, 11);
    cairo_line_to(cr, 12.5, 18);
    strokeRound(cr, kAccent, 2.2);
}

// Clock before "选择时间" on the statistics screen.
void drawTimeIcon(cairo_t* cr, double w, double h) {
    // A 9.6 radius ring inside the 24 by 24 picture, then the hands as a second path; the first
    // stroke clears the ring's path, so the hands start without a line from it.
    const double cx = w / 2, cy = h / 2;
    cairo_arc(cr, cx, cy, 9.6, 0, 2 * kPi);
    strokeRound(cr, kAccent, 1.8);
    cairo_move_to(cr, cx, cy - 6);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + 4.2, cy + 2.4);
    strokeRound(cr, kAccent, 1.8);
}

// Drop-down mark beside the choose-time button (a 12 x 21 button).
void drawDropDownArrow(cairo_t* cr, double w, double h) {
    // A downward triangle 9 wide and 5 tall, centred on (6, 11) for the 12 by 21 button, half a
    // point below the middle.
    const double cx = w / 2, cy = h / 2 + 0.5;
    cairo_move_to(cr, cx - 4.5, cy - 2.5);
    cairo_line_to(cr, cx + 4.5, cy - 2.5);
    cairo_line_to(cr, cx, cy + 2.5);
    cairo_close_path(cr);
    setColor(cr, kGrey);
    cairo_fill(cr);
}

// Legend mark before the statistic's name: a short chart line through a dot.
void drawLegendMark(cairo_t* cr, double w, double h) {
    // The line is stroked before the dot so the white-filled dot covers its middle.
    cairo_move_to(cr, 1.5, h / 2);
    cairo_line_to(cr, w - 1.5, h / 2);
    strokeRound(cr, kAccent, 2);
    cairo_arc(cr, w / 2, h / 2, 3.5, 0, 2 * kPi);
    setColor(cr, kWhite);
    // fill_preserve keeps the circle path so the following stroke outlines the same circle.
    cairo_fill_preserve(cr);
    strokeRound(cr, kAccent, 1.6);
}

// Tab button background, stretched over the button: white with a hairline on top.
void drawTabBackground(cairo_t* cr, double w, double) {
    // Paint covers the whole surface; a one-point strip at the top is then filled over it.
    setColor(cr, kWhite);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, 0, w, 1);
    setColor(cr, rgb(221, 221, 221));
    cairo_fill(cr);
}

// The selected tab: the app's orange with a darker strip along the bottom.
void drawTabSelectedBackground(cairo_t* cr, double w, double h) {
    // The darker strip covers the bottom three points of the orange.
    setColor(cr, kAccent);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, h - 3, w, 3);
    setColor(cr, rgb(205, 86, 22));
    cairo_fill(cr);
}

// Sign-in screen ------------------------------------------------------------------------------

// The emblem: a rounded orange square with a white "T" made of two bars and a spark.
void emblem(cairo_t* cr, double x, double y, double s) {
    roundedRect(cr, x, y, s, s, s * 0.24);
    // A diagonal gradient from the top-left corner to the bottom-right; the pattern can be
    // destroyed right after filling because cairo keeps its own reference while it is the source.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x, y, x + s, y + s);
    cairo_pattern_add_color_stop_rgb(gradient, 0, kAccentLight.r, kAccentLight.g, kAccentLight.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, kAccent.r, kAccent.g, kAccent.b);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);

    setColor(cr, kWhite);
    // The crossbar spans 0.22s to 0.78s and the stem 0.43s to 0.57s, so both are centred; they
    // overlap at the top, which the plain white fill hides.
    roundedRect(cr, x + s * 0.22, y + s * 0.26, s * 0.56, s * 0.14, s * 0.05);
    cairo_fill(cr);
    roundedRect(cr, x + s * 0.43, y + s * 0.26, s * 0.14, s * 0.5, s * 0.05);
    cairo_fill(cr);
    fillCircle(cr, x + s * 0.72, y + s * 0.66, s * 0.07, kWhite);
}

// Logo over the sign-in form (137 x 80): the emblem above the name.
void drawLogo(cairo_t* cr, double w, double h) {
    // For the 137 by 80 logo the 46-point emblem occupies y 2 to 48, and the name's glyphs are
    // centred 15 points above the bottom, at y 65.
    const double s = 46;
    emblem(cr, (w - s) / 2, 2, s);
    const Text name(cr, "Tovira", 24, Weight::Bold);
    name.drawInkCentred(w / 2, h - 15, kDark);
}

void socialCircle(cairo_t* cr, double w, double h, Color fill, std::string_view label,
                  double size) {
    // Half a point is taken off the radius so the anti-aliased edge stays inside the picture; for
    // 38 points the radius is 18.5.
    fillCircle(cr, w / 2, h / 2, std::min(w, h) / 2 - 0.5, fill);
    // The label's glyphs, not its line box, are centred in the circle, so two-letter Latin and
    // two-character CJK labels both sit in the middle.
    const Text text(cr, label, size, Weight::Bold);
    text.drawInkCentred(w / 2, h / 2, kWhite);
}

void drawSignInWeChat(cairo_t* cr, double w, double h) {
    socialCircle(cr, w, h, kWeChatGreen, "微信", 12.5);
}

void drawSignInQQ(cairo_t* cr, double w, double h) {
    socialCircle(cr, w, h, kQQBlue, "QQ", 14);
}

void drawSignInWeibo(cairo_t* cr, double w, double h) {
    socialCircle(cr, w, h, kWeiboRed, "微博", 12.5);
}

// Share panel ---------------------------------------------------------------------------------

void tile(cairo_t* cr, double w, double h, Color fill) {
    // Inset by half a point so a one-point stroke along the same path, as drawShareMoments adds,
    // stays within the picture; the corner radius follows the width.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, w * 0.22);
    setColor(cr, fill);
    cairo_fill(cr);
}

void shareLabelTile(cairo_t* cr, double w, double h, Color fill, std::string_view label,
                    double size) {
    tile(cr, w, h, fill);
    const Text text(cr, label, size, Weight::Bold);
    text.drawInkCentred(w / 2, h / 2, kWhite);
}

void drawShareWeibo(cairo_t* cr, double w, double h) {
    shareLabelTile(cr, w, h, kWeiboRed, "微博", 15);
}

void drawShareQQ(cairo_t* cr, double w, double h) {
    shareLabelTile(cr, w, h, kQQBlue, "QQ", 17);
}

void drawShareQzone(cairo_t* cr, double w, double h) {
    tile(cr, w, h, kQzoneGold);
    // For a 45-point tile the star's radii are 13.5 and 5.85, and its centre is moved one point
    // down.
    star(cr, w / 2, h / 2 + 1, w * 0.3, w * 0.13);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

void drawShareWeChat(cairo_t* cr, double w, double h) {
    shareLabelTile(cr, w, h, kWeChatGreen, "微信", 15);
}

// Moments: a white tile with a ring of six coloured segments.
void drawShareMoments(cairo_t* cr, double w, double h) {
    tile(cr, w, h, kWhite);
    // The tile's fill cleared its path, so the same rounded rectangle is rebuilt to stroke a light
    // border around the white tile.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, w * 0.22);
    setColor(cr, rgb(220, 220, 220));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    constexpr std::array<Color, 6> segments = {rgb(240, 82, 70),  rgb(250, 160, 40),
                                               rgb(240, 200, 40), rgb(90, 190, 80),
                                               rgb(55, 150, 230), rgb(150, 100, 210)};
    const double cx = w / 2, cy = h / 2;
    const double outer = w * 0.33, inner = w * 0.15;
    // Gap is in radians, taken off both ends of each 60-degree segment, so each spans about 0.907
    // radians and neighbours are separated by 0.14.
    const double gap = 0.07;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double a0 = -kPi / 2 + static_cast<double>(i) * kPi / 3 + gap;
        const double a1 = a0 + kPi / 3 - 2 * gap;
        // Clears any current point so the outer arc does not start with a line from somewhere
        // else.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, outer, a0, a1);
        // The inner arc runs backwards from a1 to a0, so with the outer arc it outlines one ring
        // segment; close_path joins the inner end back to the outer start.
        cairo_arc_negative(cr, cx, cy, inner, a1, a0);
        cairo_close_path(cr);
        setColor(cr, segments[i]);
        cairo_fill(cr);
    }
}

// Work card, works screen, profile ------------------------------------------------------------

// Share button of the work card (about 22.5 points square).
void drawCardShare(cairo_t* cr, double w, double h) {
    // The glyph box is four points smaller than the button and centred; for 23 points it is 19
    // wide at offset 2.
    const double s = std::min(w, h) - 4;
    shareGlyph(cr, (w - s) / 2, (h - s) / 2, s, kAccent, 1.6);
}

// Preview button of the work card: an eye.
void drawCardPreview(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    // For 23 points half is 9.5; the upper curve's control points lie 8 above the centre and the
    // lower curve's 8 below, giving the eye outline.
    const double half = w / 2 - 2;
    cairo_move_to(cr, cx - half, cy);
    cairo_curve_to(cr, cx - half * 0.45, cy - 8, cx + half * 0.45, cy - 8, cx + half, cy);
    cairo_curve_to(cr, cx + half * 0.45, cy + 8, cx - half * 0.45, cy + 8, cx - half, cy);
    cairo_close_path(cr);
    strokeRound(cr, kAccent, 1.6);
    fillCircle(cr, cx, cy, 3.2, kAccent);
}

// Picture of the no-works card: an empty grey page with a folded corner.
void drawGreyPlaceholder(cairo_t* cr, double w, double h) {
    // For the 55 by 70 picture the page spans x 4 to 51 and y 3 to 67, with a 13-point fold cut
    // from the top-right corner.
    const double left = 4, top = 3, right = w - 4, bottom = h - 3, fold = 13;
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, right - fold, top);
    cairo_line_to(cr, right, top + fold);
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_close_path(cr);
    setColor(cr, rgb(246, 246, 246));
    // fill_preserve keeps the page outline so it is stroked after filling; the fold's crease is a
    // separate open path.
    cairo_fill_preserve(cr);
    strokeRound(cr, kLightGrey, 1.5);
    cairo_move_to(cr, right - fold, top);
    cairo_line_to(cr, right - fold, top + fold);
    cairo_line_to(cr, right, top + fold);
    strokeRound(cr, kLightGrey, 1.5);

    // The picture area starts 7 in from the page's sides and 20 below its top; for 55 points it is
    // 33 wide and 22 tall.
    const double px = left + 7, py = top + 20, pw = right - left - 14, ph = 22;
    roundedRect(cr, px, py, pw, ph, 2);
    setColor(cr, rgb(232, 232, 232));
    cairo_fill(cr);
    landscape(cr, px + 3, py + 3, pw - 6, ph - 5, kLightGrey, 1);

    // Two text lines under the picture, 8 and 14 points below it, one full width and one 60
    // percent of it.
    for (const auto& [y, length] :
         {std::pair{py + ph + 8, pw}, std::pair{py + ph + 14, pw * 0.6}}) {
        cairo_move_to(cr, px, y);
        cairo_line_to(cr, px + length, y);
        strokeRound(cr, rgb(220, 220, 220), 2);
    }
}

// Profile button of the works screen (25 x 22): head and shoulders.
void drawProfileButton(cairo_t* cr, double w, double h) {
    const double cx = w / 2;
    // Head ring first; its stroke clears the path, so the shoulder arc that follows starts on its
    // own.
    cairo_arc(cr, cx, 6.8, 4.2, 0, 2 * kPi);
    strokeRound(cr, kAccent, 1.7);
    // In cairo's downward y axis, angles from pi to 2 pi pass through the top, so this is the
    // upper half circle; close_path adds its flat bottom at y h - 1.5.
    cairo_arc(cr, cx, h - 1.5, 8, kPi, 2 * kPi);
    cairo_close_path(cr);
    strokeRound(cr, kAccent, 1.7);
}

// Avatar shown until the user's own picture has arrived (square, scaled to fill).
void drawAvatarPlaceholder(cairo_t* cr, double w, double h) {
    // The grey background covers the whole square before the white figure is drawn.
    setColor(cr, rgb(222, 227, 232));
    cairo_paint(cr);
    fillCircle(cr, w / 2, h * 0.39, w * 0.18, kWhite);
    // The body's centre lies below the picture, at 1.07 times its height, so only its upper part
    // shows and the surface edge cuts it off; for 75 points the body's top is at about 50.
    cairo_arc(cr, w / 2, h * 1.07, w * 0.4, kPi, 2 * kPi);
    cairo_close_path(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

// Guide pages ---------------------------------------------------------------------------------

struct GuideText {
    std::string_view title;
    std::string_view subtitle;
};

// Background, a soft disc behind the illustration, and the two lines of text below it.
void guideFrame(cairo_t* cr, double w, double h, Color top, Color bottom, const GuideText& text) {
    // A vertical gradient from the top colour at y 0 to the bottom colour at y h.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);

    // The discs and text positions are fixed coordinates meant for the 375 by 667 guide pages; the
    // large disc is centred at y 268, where the pages place their illustrations.
    fillCircle(cr, w / 2, 268, 158, kWhite, 0.55);
    fillCircle(cr, w * 0.1, 70, 46, kWhite, 0.35);
    fillCircle(cr, w * 0.96, 612, 58, kWhite, 0.3);

    // Each Text is a temporary that draws and is destroyed within the same statement.
    Text(cr, text.title, 26, Weight::Bold).drawLineCentred(w / 2, 455, kDark);
    Text(cr, text.subtitle, 15, Weight::Regular).drawLineCentred(w / 2, 500, rgb(120, 120, 120));
}

void softShadow(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Three rounded rectangles, each slightly larger and offset 2 right and 5 down, filled at 2.5
    // percent black; where all three overlap the shadow reaches about 7.3 percent, fading toward
    // the edges. It must be drawn before the shape it sits under.
    for (int i = 3; i >= 1; --i) {
        roundedRect(cr, x - i + 2, y - i + 5, w + 2 * i, h + 2 * i, r + i);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.025);
        cairo_fill(cr);
    }
}

// Page 1: a phone showing a works card.
void drawGuidePage1(cairo_t* cr, double w, double h) {
    guideFrame(cr, w, h, rgb(255, 248, 242), rgb(255, 231, 214),
               {"我的作品，一目了然", "封面、名称、创建时间与浏览量尽在手中"});

    // The phone body is centred horizontally; on a 375-point page it starts at x 109.5.
    const double pw = 156, ph = 276, px = (w - pw) / 2, py = 128;
    softShadow(cr, px, py, pw, ph, 24);
    roundedRect(cr, px, py, pw, ph, 24);
    setColor(cr, kDark);
    cairo_fill(cr);
    // The slot near the top and the ring near the bottom are drawn on the dark body before the
    // screen.
    roundedRect(cr, px + pw / 2 - 16, py + 9, 32, 4, 2);
    setColor(cr, rgb(110, 110, 110));
    cairo_fill(cr);
    cairo_arc(cr, px + pw / 2, py + ph - 12, 6, 0, 2 * kPi);
    strokeRound(cr, rgb(110, 110, 110), 1.5);

    // The screen is inset 8 points at the sides, 22 at the top and 24 at the bottom of the phone.
    const double sx = px + 8, sy = py + 22, sw = pw - 16, sh = ph - 46;
    cairo_save(cr);
    roundedRect(cr, sx, sy, sw, sh, 4);
    // Clipping to the screen lets the paint below fill only the screen and keeps every later shape
    // inside it until the matching restore.
    cairo_clip(cr);
    setColor(cr, rgb(232, 232, 231));
    cairo_paint(cr);
    cairo_rectangle(cr, sx, sy, sw, 20);
    setColor(cr, kWhite);
    cairo_fill(cr);
    roundedRect(cr, sx + sw / 2 - 18, sy + 8, 36, 4, 2);
    setColor(cr, kDark);
    cairo_fill(cr);
    cairo_rectangle(cr, sx, sy + 20, sw, 36);
    setColor(cr, rgb(255, 214, 190));
    cairo_fill(cr);
    // Three page dots, the first white and the others light orange.
    for (int i = 0; i < 3; ++i)
        fillCircle(cr, sx + sw / 2 - 8 + 8 * i, sy + 50, 2, i == 0 ? kWhite : kAccentLight);

    // The card inside the screen is 112 wide for the 140-point screen; its grey copy two points
    // down and right acts as a shadow.
    const double cx = sx + 14, cy = sy + 66, cw = sw - 28, ch = sh - 76;
    cairo_rectangle(cr, cx + 2, cy + 2, cw, ch);
    setColor(cr, rgb(200, 200, 200));
    cairo_fill(cr);
    cairo_rectangle(cr, cx, cy, cw, ch);
    setColor(cr, kWhite);
    cairo_fill(cr);
    // The cover is 0.78 times the card's width tall, filled with the same diagonal gradient as the
    // emblem.
    cairo_rectangle(cr, cx, cy, cw, cw * 0.78);
    cairo_pattern_t* cover = cairo_pattern_create_linear(cx, cy, cx + cw, cy + cw);
    cairo_pattern_add_color_stop_rgb(cover, 0, kAccentLight.r, kAccentLight.g, kAccentLight.b);
    cairo_pattern_add_color_stop_rgb(cover, 1, kAccent.r, kAccent.g, kAccent.b);
    cairo_set_source(cr, cover);
    cairo_fill(cr);
    cairo_pattern_destroy(cover);
    landscape(cr, cx + 14, cy + 16, cw - 28, cw * 0.78 - 24, kWhite, 0.85);

    const double ly = cy + cw * 0.78 + 10;
    cairo_rectangle(cr, cx + 8, ly, cw * 0.5, 6);
    setColor(cr, rgb(150, 150, 150));
    cairo_fill(cr);
    cairo_rectangle(cr, cx + 8, ly + 12, cw * 0.35, 4);
    setColor(cr, rgb(205, 205, 205));
    cairo_fill(cr);
    fillCircle(cr, cx + cw - 26, ly + 14, 3.5, kAccent);
    fillCircle(cr, cx + cw - 13, ly + 14, 3.5, kAccent);
    cairo_rectangle(cr, cx, cy + ch - 12, cw, 12);
    setColor(cr, rgb(237, 236, 236));
    cairo_fill(cr);
    // Ends the clip set at the screen, restoring the state saved before it.
    cairo_restore(cr);
}

// Page 2: a card with bars and a line chart, and a small ring chart.
void drawGuidePage2(cairo_t* cr, double w, double h) {
    guideFrame(cr, w, h, rgb(244, 248, 255), rgb(222, 235, 252),
               {"数据统计，看懂传播", "浏览量、分享率、传播热度与传播层级"});

    // The card is centred horizontally with its top at y 180.
    const double cw = 250, ch = 196, cx = (w - cw) / 2, cy = 180;
    softShadow(cr, cx, cy, cw, ch, 14);
    roundedRect(cr, cx, cy, cw, ch, 14);
    setColor(cr, kWhite);
    cairo_fill(cr);

    fillCircle(cr, cx + 22, cy + 24, 4, kAccent);
    roundedRect(cr, cx + 32, cy + 21, 60, 6, 3);
    setColor(cr, rgb(200, 200, 200));
    cairo_fill(cr);

    // The chart area is inset 22 from the card's sides; top and base are the 100 and 0 percent
    // levels of the bars and the line.
    const double left = cx + 22, right = cx + cw - 22, top = cy + 48, base = cy + ch - 24;
    for (int i = 0; i < 4; ++i) {
        // Four grid lines from the top down, a quarter of the chart's height apart; the base line
        // is drawn separately and darker.
        const double y = top + i * (base - top) / 4;
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, right, y);
        strokeRound(cr, rgb(238, 238, 238), 1);
    }
    cairo_move_to(cr, left, base);
    cairo_line_to(cr, right, base);
    strokeRound(cr, rgb(200, 200, 200), 1.5);

    constexpr std::array<double, 7> bars = {0.35, 0.55, 0.42, 0.7, 0.6, 0.88, 0.74};
    constexpr std::array<double, 7> line = {0.22, 0.4, 0.3, 0.58, 0.47, 0.8, 0.62};
    // Each of the seven columns is about 29.4 points wide for a 250-point card; the line loops
    // also use this step, so bars and line must have the same length.
    const double step = (right - left) / static_cast<double>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Bars are 0.56 of a column wide, starting 0.22 in, so each is centred in its column, as
        // the line's points at column centres are.
        const double bx = left + step * static_cast<double>(i) + step * 0.22;
        const double bh = bars[i] * (base - top);
        roundedRect(cr, bx, base - bh, step * 0.56, bh, 3);
        setColor(cr, rgb(255, 214, 190));
        cairo_fill(cr);
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const double x = left + step * (static_cast<double>(i) + 0.5);
        const double y = base - line[i] * (base - top);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    strokeRound(cr, kAccent, 3);
    // The dots are drawn after the line so each white dot covers a joint; fill_preserve keeps its
    // circle for the orange outline.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const double x = left + step * (static_cast<double>(i) + 0.5);
        const double y = base - line[i] * (base - top);
        cairo_arc(cr, x, y, 4, 0, 2 * kPi);
        setColor(cr, kWhite);
        cairo_fill_preserve(cr);
        strokeRound(cr, kAccent, 2);
    }

    // The ring chart's centre sits just above and inside the card's top-right corner, so it
    // overlaps the card.
    const double rx = cx + cw - 10, ry = cy - 4, rr = 36;
    softShadow(cr, rx - rr, ry - rr, 2 * rr, 2 * rr, rr);
    fillCircle(cr, rx, ry, rr, kWhite);
    cairo_arc(cr, rx, ry, 24, 0, 2 * kPi);
    strokeRound(cr, rgb(222, 235, 252), 9);
    // After the full light ring, the coloured arc starts at the top and runs clockwise for 64
    // percent of the circle.
    cairo_new_path(cr);
    cairo_arc(cr, rx, ry, 24, -kPi / 2, -kPi / 2 + 2 * kPi * 0.64);
    strokeRound(cr, rgb(55, 150, 230), 9);
}

// Page 3: a work passed on to the five share targets; a start button under the text.
void drawGuidePage3(cairo_t* cr, double w, double h) {
    guideFrame(cr, w, h, rgb(244, 252, 246), rgb(218, 243, 226),
               {"一键分享，传播更远", "分享到微博、QQ、QQ空间、微信与朋友圈"});

    // The five icons lie on a circle of radius 118 around (187.5, 268) on the 375-point page, each
    // 46 points square.
    const double cx = w / 2, cy = 268, ring = 118, icon = 46;
    using Draw = void (*)(cairo_t*, double, double);
    constexpr std::array<Draw, 5> icons = {drawShareWeibo, drawShareQQ, drawShareQzone,
                                           drawShareWeChat, drawShareMoments};
    const auto at = [&](std::size_t i) {
        // Starting straight up and stepping 72 degrees, one position for each of the five icons.
        const double angle = -kPi / 2 + static_cast<double>(i) * 2 * kPi / 5;
        return std::pair{cx + ring * std::cos(angle), cy + ring * std::sin(angle)};
    };

    const double dash[] = {5, 5};
    // The dash pattern applies to the spokes' stroke and is turned off right after, so later
    // strokes are solid.
    cairo_set_dash(cr, dash, 2, 0);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const auto [x, y] = at(i);
        // All spokes go into one path and are stroked once; the icons and the centre disc drawn
        // afterwards hide both ends.
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, x, y);
    }
    strokeRound(cr, rgb(170, 200, 180), 2);
    cairo_set_dash(cr, nullptr, 0, 0);

    for (std::size_t i = 0; i < icons.size(); ++i) {
        const auto [x, y] = at(i);
        softShadow(cr, x - icon / 2, y - icon / 2, icon, icon, icon * 0.22);
        cairo_save(cr);
        // Translating makes the icon's own origin the top-left of its tile; save and restore undo
        // it before the next icon.
        cairo_translate(cr, x - icon / 2, y - icon / 2);
        icons[i](cr, icon, icon);
        cairo_restore(cr);
    }

    // A faint halo of radius 50 behind the solid disc of radius 40, with the share glyph filling a
    // 40-point box at the centre.
    fillCircle(cr, cx, cy, 50, kAccent, 0.18);
    fillCircle(cr, cx, cy, 40, kAccent);
    shareGlyph(cr, cx - 20, cy - 20, 40, kWhite, 3.5);

    const double bw = 156, bh = 42, bx = (w - bw) / 2, by = 548;
    // The corner radius is half the height, so the button's ends are semicircles.
    roundedRect(cr, bx, by, bw, bh, bh / 2);
    setColor(cr, kAccent);
    cairo_fill(cr);
    Text(cr, "立即体验", 17, Weight::Bold).drawInkCentred(w / 2, by + bh / 2, kWhite);
}

// The pictures, under the file names that the screens ask for ---------------------------------

struct Picture {
    // Must end in a four-character extension such as ".png"; writePicture inserts "@2x" before
    // those last four characters.
    const char* file;
    int width; // points
    int height;
    // Called with the picture's size in points; the surface is already scaled, so drawing
    // functions work in points.
    void (*draw)(cairo_t*, double width, double height);
};

// The order of entries is the order in which files are written and listed on standard output.
constexpr std::array kPictures = {
    Picture{"jt.png", 18, 22, drawBackArrow},
    Picture{"time_icon.png", 24, 24, drawTimeIcon},
    Picture{"icom_il.png", 12, 21, drawDropDownArrow},
    Picture{"icon_la.png", 28, 12, drawLegendMark},
    Picture{"tab_bg.png", 94, 50, drawTabBackground},
    Picture{"tab__hore_bg.png", 94, 50, drawTabSelectedBackground},
    Picture{"zc_logo.png", 137, 80, drawLogo},
    Picture{"zl_wx.png", 38, 38, drawSignInWeChat},
    Picture{"zl_qq.png", 38, 38, drawSignInQQ},
    Picture{"zl_xl.png", 38, 38, drawSignInWeibo},
    Picture{"GuidePageImage_1.png", 375, 667, drawGuidePage1},
    Picture{"GuidePageImage_2.png", 375, 667, drawGuidePage2},
    Picture{"GuidePageImage_3.png", 375, 667, drawGuidePage3},
    Picture{"sz.png", 25, 22, drawProfileButton},
    Picture{"grayDefault.png", 55, 70, drawGreyPlaceholder},
    Picture{"share_icon1.png", 23, 23, drawCardShare},
    Picture{"share_icon2.png", 23, 23, drawCardPreview},
    Picture{"share_xl.png", 45, 45, drawShareWeibo},
    Picture{"share_qq.png", 45, 45, drawShareQQ},
    Picture{"share_qqkj.png", 45, 45, drawShareQzone},
    Picture{"share_wx.png", 45, 45, drawShareWeChat},
    Picture{"share_frd.png", 45, 45, drawShareMoments},
    Picture{"person.png", 75, 75, drawAvatarPlaceholder},
};

// The screens draw at twice their point size, so every picture is written at that
// resolution as "name@2x.png".
constexpr int kScale = 2;

// Returns false and reports on standard error if drawing or writing fails; the surface is freed on
// every path.
bool writePicture(const Picture& picture, const std::filesystem::path& folder) {
    // The surface has kScale pixels per point, so a 375 by 667 guide page becomes 750 by 1334
    // pixels.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, picture.width * kScale, picture.height * kScale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    picture.draw(cr, picture.width, picture.height);
    // The status is read before cr is destroyed, since it is lost with it; a drawing error skips
    // the PNG write and is reported instead.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    std::string name = picture.file;
    name.insert(name.size() - 4, "@2x"); // before ".png"
    const std::string path = (folder / name).string();
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "draw_resources: %s: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    std::printf("%s %dx%d\n", path.c_str(), picture.width * kScale, picture.height * kScale);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder; anything else prints usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "draw_resources");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    // Uses the error_code form so failure is reported instead of thrown; a folder that already
    // exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "draw_resources: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    bool ok = true;
    for (const Picture& picture : kPictures)
        ok = writePicture(picture, folder) && ok;
    return ok ? 0 : 1;
}
