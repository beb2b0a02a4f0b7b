/*
 * Implements the document container interface that the litehtml engine calls while it lays out and
 * paints a page: fonts, text measurement and drawing, images, backgrounds, borders, clips and
 * media features. Drawing calls receive their target as an opaque handle, which contextOf casts
 * back to a CGContext. Fonts are handed out as integer handles into fonts_; their metrics are
 * measured once per size and weight across all containers, and text sizes are cached per font and
 * string in sizes_. Images are keyed by their absolute http or https address: load_image records
 * each address and asks requestImage_ to fetch it, setImage fills it in later, and drawing finds
 * nothing until then.
 */
#include "platform/web/HtmlContainer.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/UIScreen.h"
#include "platform/web/HtmlRootElement.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

CGContext* contextOf(litehtml::uint_ptr hdc) {
    return reinterpret_cast<CGContext*>(hdc);
}

CGRect toRect(const litehtml::position& p) {
    return CGRectMake(p.x, p.y, p.width, p.height);
}

// Channels arrive as 0–255 and are scaled to 0–1, so red 255 and alpha 128 become 1 and about 0.5.
UIColor toColor(const litehtml::web_color& c) {
    return UIColor::colorWithRed(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Any radius that is not positive counts as none; only when all eight are like that is the plain
// rectangle used.
bool isZero(const litehtml::border_radiuses& r) {
    return r.top_left_x <= 0 && r.top_left_y <= 0 && r.top_right_x <= 0 && r.top_right_y <= 0 &&
           r.bottom_right_x <= 0 && r.bottom_right_y <= 0 && r.bottom_left_x <= 0 &&
           r.bottom_left_y <= 0;
}

// A rectangle with its own radii at each corner, corners drawn as quarter ellipses.
CGPath roundedPath(const CGRect& rect, const litehtml::border_radiuses& r) {
    if (isZero(r))
        return CGPath::createWithRect(rect);
    constexpr double k = 0.5522847498; // control distance of a quarter circle
    const double x0 = CGRectGetMinX(rect);
    const double y0 = CGRectGetMinY(rect);
    const double x1 = CGRectGetMaxX(rect);
    const double y1 = CGRectGetMaxY(rect);
    CGPath path;
    // Each corner uses its own horizontal and vertical radius, so an 8×4 corner is a flat quarter
    // ellipse. The path starts just after the top-left corner and runs clockwise on screen.
    path.moveToPoint(x0 + r.top_left_x, y0);
    path.addLineToPoint(x1 - r.top_right_x, y0);
    // Control points sit (1 - k) of the radius back from the corner along each edge: for radius 10
    // that is about 4.48.
    path.addCurveToPoint(CGPointMake(x1 - r.top_right_x * (1 - k), y0),
                         CGPointMake(x1, y0 + r.top_right_y * (1 - k)),
                         CGPointMake(x1, y0 + r.top_right_y));
    path.addLineToPoint(x1, y1 - r.bottom_right_y);
    path.addCurveToPoint(CGPointMake(x1, y1 - r.bottom_right_y * (1 - k)),
                         CGPointMake(x1 - r.bottom_right_x * (1 - k), y1),
                         CGPointMake(x1 - r.bottom_right_x, y1));
    path.addLineToPoint(x0 + r.bottom_left_x, y1);
    path.addCurveToPoint(CGPointMake(x0 + r.bottom_left_x * (1 - k), y1),
                         CGPointMake(x0, y1 - r.bottom_left_y * (1 - k)),
                         CGPointMake(x0, y1 - r.bottom_left_y));
    path.addLineToPoint(x0, y0 + r.top_left_y);
    path.addCurveToPoint(CGPointMake(x0, y0 + r.top_left_y * (1 - k)),
                         CGPointMake(x0 + r.top_left_x * (1 - k), y0),
                         CGPointMake(x0 + r.top_left_x, y0));
    path.closeSubpath();
    return path;
}

void fill(CGContext& context, const CGPath& path, const UIColor& color) {
    context.setFillColor(color);
    context.beginPath();
    context.addPath(path);
    context.fillPath();
}

void clipTo(CGContext& context, const CGPath& path) {
    context.beginPath();
    context.addPath(path);
    context.clip();
}

// A border with zero width, with style none or hidden, or with a fully transparent colour paints
// nothing, and in draw_borders it takes no room from the other sides.
bool drawn(const litehtml::border& border) {
    return border.width > 0 && border.style != litehtml::border_style_none &&
           border.style != litehtml::border_style_hidden && border.color.alpha > 0;
}

// One side of a border: a strip, or a dashed or dotted line along its middle.
void drawSide(CGContext& context, const litehtml::border& border, const CGRect& strip,
              bool horizontal) {
    if (!drawn(border) || CGRectIsEmpty(strip))
        return;
    const bool dashed = border.style == litehtml::border_style_dashed;
    // Every style other than dashed or dotted is drawn as a solid strip.
    if (!dashed && border.style != litehtml::border_style_dotted) {
        fill(context, CGPath::createWithRect(strip), toColor(border.color));
        return;
    }
    const double w = border.width;
    context.saveGState();
    context.setStrokeColor(toColor(border.color));
    context.setLineWidth(w);
    // Dashes are three widths long with equal gaps, and dots are one width: a 2-point dashed side
    // is 6 on, 6 off.
    context.setLineDash(0, dashed ? std::vector<double>{3 * w, 3 * w} : std::vector<double>{w, w});
    context.beginPath();
    // The stroke runs along the strip's centre line, so a line as wide as the border covers the
    // strip.
    if (horizontal) {
        context.moveToPoint(CGRectGetMinX(strip), CGRectGetMidY(strip));
        context.addLineToPoint(CGRectGetMaxX(strip), CGRectGetMidY(strip));
    } else {
        context.moveToPoint(CGRectGetMidX(strip), CGRectGetMinY(strip));
        context.addLineToPoint(CGRectGetMidX(strip), CGRectGetMaxY(strip));
    }
    context.strokePath();
    context.restoreGState();
}

bool sameBorder(const litehtml::border& a, const litehtml::border& b) {
    return a.width == b.width && a.style == b.style && a.color.red == b.color.red &&
           a.color.green == b.color.green && a.color.blue == b.color.blue &&
           a.color.alpha == b.color.alpha;
}

// The metrics of a font as TextLayout sets one line of it: no hinting, so that they do
// not depend on the scale of the target.
litehtml::font_metrics measure(const UIFont& font) {
    // Measures the single character x with Pango: the logical height gives the line height, the
    // baseline gives the ascent, and the ink height of x gives the x-height.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.familyName().c_str());
    pango_font_description_set_weight(description,
                                      font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is given in device units rather than in points scaled by a resolution.
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, "x", 1);
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    const double height = static_cast<double>(logical.height) / PANGO_SCALE;
    g_object_unref(layout);
    g_object_unref(context);

    litehtml::font_metrics metrics;
    metrics.height = static_cast<int>(std::lround(height));
    metrics.ascent = static_cast<int>(std::lround(baseline));
    // The descent is whatever remains of the rounded height, so ascent plus descent always equals
    // height.
    metrics.descent = metrics.height - metrics.ascent;
    metrics.x_height = static_cast<int>(std::lround(static_cast<double>(ink.height) / PANGO_SCALE));
    metrics.draw_spaces = true;
    return metrics;
}

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// `reference` read against `base` as a browser reads it (dot segments removed); empty when
// either is no address.
std::string resolveURL(const std::string& base, const std::string& reference) {
    // An empty base passes null, so the reference must then be absolute on its own, or the result
    // is empty.
    gchar* resolved = g_uri_resolve_relative(base.empty() ? nullptr : base.c_str(),
                                             reference.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (resolved == nullptr)
        return {};
    std::string text(resolved);
    g_free(resolved);
    return text;
}

} // namespace

HtmlContainer::HtmlContainer(std::string baseUrl, CGSize viewport, ImageRequest requestImage)
    : baseUrl_(std::move(baseUrl)), viewport_(viewport), requestImage_(std::move(requestImage)) {}

HtmlContainer::~HtmlContainer() = default;

bool HtmlContainer::setImage(const std::string& url, std::shared_ptr<UIImage> image) {
    const auto found = images_.find(url);
    if (found == images_.end())
        return false;
    found->second = std::move(image);
    return true;
}

std::string HtmlContainer::absoluteURL(const std::string& src, const char* baseUrl) const {
    // Strips HTML whitespace from both ends and resolves the reference against the container's
    // base, first updated by any base address the element brings. Only http or https with a
    // non-empty host is accepted; anything else, such as a data address or a relative one with no
    // base, gives an empty string.
    std::string reference = src;
    const auto notSpace = [](char c) { return !isHtmlSpace(c); };
    reference.erase(reference.begin(), std::find_if(reference.begin(), reference.end(), notSpace));
    reference.erase(std::find_if(reference.rbegin(), reference.rend(), notSpace).base(),
                    reference.end());
    if (reference.empty())
        return {};
    std::string base = baseUrl_;
    if (baseUrl != nullptr && *baseUrl != '\0')
        base = resolveURL(base, baseUrl);
    const std::string resolved = resolveURL(base, reference);
    GUri* uri = g_uri_parse(resolved.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr)
        return {};
    const std::string scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    const bool web = (scheme == "http" || scheme == "https") && host != nullptr && *host != '\0';
    g_uri_unref(uri);
    return web ? resolved : std::string();
}

std::shared_ptr<UIImage> HtmlContainer::image(const std::string& src, const char* baseUrl) const {
    // Looked up by the same absolute address that load_image stored, so a picture not yet
    // delivered, or never requested, gives null.
    const auto found = images_.find(absoluteURL(src, baseUrl));
    return found == images_.end() ? nullptr : found->second;
}

const HtmlContainer::Font* HtmlContainer::font(litehtml::uint_ptr handle) const {
    const auto found = fonts_.find(handle);
    return found == fonts_.end() ? nullptr : &found->second;
}

litehtml::uint_ptr HtmlContainer::create_font(const char*, int size, int weight,
                                              litehtml::font_style, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    // Every text is set in the system family; italics are drawn upright. A glyph taller
    // than 512 px is larger than the whole screen's width and cannot be read, while the
    // text engine slows down and runs out of memory on sizes far beyond that.
    const double points = std::clamp(size, 1, kMaxFontSize);
    // Weights of 600 and above use the bold system font and lighter ones the regular font, so 500
    // and 400 look alike.
    const UIFont uiFont =
        weight >= 600 ? UIFont::boldSystemFontOfSize(points) : UIFont::systemFontOfSize(points);
    // Pages are read on several threads; each font is measured once for all.
    static std::mutex mutex;
    // The key is size and boldness because those are the only properties of the font that measure
    // reads.
    static std::map<std::pair<double, bool>, litehtml::font_metrics> measured;
    const auto key = std::make_pair(points, uiFont.isBold());
    litehtml::font_metrics metrics;
    {
        std::lock_guard lock(mutex);
        auto found = measured.find(key);
        if (found == measured.end())
            found = measured.emplace(key, measure(uiFont)).first;
        metrics = found->second;
    }
    // Each call gets a fresh handle even for an identical font, so deleting one handle never
    // affects another.
    const litehtml::uint_ptr handle = nextFont_++;
    fonts_.emplace(handle, Font{uiFont, decoration, metrics});
    if (fm != nullptr)
        *fm = metrics;
    return handle;
}

void HtmlContainer::delete_font(litehtml::uint_ptr hFont) {
    fonts_.erase(hFont);
}

int HtmlContainer::text_width(const char* text, litehtml::uint_ptr hFont) {
    const Font* f = font(hFont);
    // Returns zero for an unknown font or for null or empty text, so textSize is reached only with
    // a known handle.
    if (f == nullptr || text == nullptr || *text == '\0')
        return 0;
    return static_cast<int>(std::lround(textSize(text, hFont).width));
}

// Cached by font handle and exact text: the same word measured again returns the stored size
// without a new layout.
CGSize HtmlContainer::textSize(std::string_view text, litehtml::uint_ptr hFont) {
    auto key = std::make_pair(hFont, std::string(text));
    if (const auto found = sizes_.find(key); found != sizes_.end())
        return found->second;
    TextAttributes attributes;
    attributes.font = font(hFont)->font;
    const CGSize size = TextLayout(key.second, attributes).size();
    sizes_.emplace(std::move(key), size);
    return size;
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    CGContext* context = contextOf(hdc);
    const Font* f = font(hFont);
    if (context == nullptr || f == nullptr || text == nullptr)
        return;
    TextAttributes attributes;
    attributes.font = f->font;
    attributes.foregroundColor = toColor(color);
    // Runs made only of whitespace are not drawn, but their decorations still are, so an underline
    // continues across spaces.
    const std::string_view shown(text);
    // Into the one-line box measured for the layout: recording the page then needs no
    // text laid out again.
    if (std::any_of(shown.begin(), shown.end(), [](char c) { return !isHtmlSpace(c); }))
        context->drawText(shown, CGRect{CGPointMake(pos.x, pos.y), textSize(shown, hFont)},
                          attributes);

    // Decorations are measured from the baseline. With a 16-point font, thickness = max(1,
    // round(16 / 16)) = 1; the underline sits 1 below the baseline and the line-through half an
    // x-height above it.
    const double baseline = pos.y + f->metrics.ascent;
    const double thickness = std::max(1.0, std::round(f->font.pointSize() / 16));
    const auto line = [&](double y) {
        fill(*context, CGPath::createWithRect(CGRectMake(pos.x, y, pos.width, thickness)),
             attributes.foregroundColor);
    };
    if (f->decoration & litehtml::font_decoration_underline)
        line(baseline + thickness);
    if (f->decoration & litehtml::font_decoration_linethrough)
        line(baseline - f->metrics.x_height / 2.0);
    if (f->decoration & litehtml::font_decoration_overline)
        line(pos.y);
}

int HtmlContainer::pt_to_px(int pt) const {
    // Converts at CSS's 96 pixels per inch against 72 points per inch: 12 pt gives round(16) = 16
    // px.
    return static_cast<int>(std::lround(pt * 96.0 / 72.0));
}

int HtmlContainer::get_default_font_size() const {
    return 16;
}

const char* HtmlContainer::get_default_font_name() const {
    return UIFont::systemFamilyName().c_str();
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    CGContext* context = contextOf(hdc);
    if (context == nullptr)
        return;
    // An image marker is drawn only once its picture has arrived; until then nothing shows in its
    // place.
    const CGRect box = toRect(marker.pos);
    if (!marker.image.empty()) {
        if (auto picture = image(marker.image, marker.baseurl))
            context->drawImage(picture, box);
        return;
    }
    const UIColor color = toColor(marker.color);
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
        context->setStrokeColor(color);
        context->setLineWidth(1);
        // Inset by half the line width, so that the 1-point stroke stays inside the marker box.
        context->strokeEllipseInRect(CGRectInset(box, 0.5, 0.5));
        break;
    case litehtml::list_style_type_disc:
        context->setFillColor(color);
        context->fillEllipseInRect(box);
        break;
    case litehtml::list_style_type_square:
        context->setFillColor(color);
        context->fillRect(box);
        break;
    default:
        break; // numbered markers come as text
    }
}

void HtmlContainer::load_image(const char* src, const char* baseurl, bool) {
    if (src == nullptr)
        return;
    const std::string url = absoluteURL(src, baseurl);
    // Each address is requested once: the null placeholder marks it as pending, and setImage only
    // replaces entries made here.
    if (url.empty() || images_.count(url) > 0)
        return;
    images_.emplace(url, nullptr);
    if (requestImage_)
        requestImage_(url);
}

void HtmlContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    // The size stays zero until the picture arrives; once it does, it is given in the picture's
    // pixels.
    sz.width = 0;
    sz.height = 0;
    if (src == nullptr)
        return;
    if (auto picture = image(src, baseurl)) {
        sz.width = picture->pixelWidth();
        sz.height = picture->pixelHeight();
    }
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    CGContext* context = contextOf(hdc);
    if (context == nullptr)
        return;
    CGRect clip = toRect(bg.clip_box);
    if (bg.is_root) // the root's background covers the whole canvas
        clip = CGRectUnion(clip, CGRectMake(0, 0, viewport_.width, viewport_.height));
    const CGPath shape = roundedPath(clip, bg.border_radius);
    if (bg.color.alpha > 0)
        fill(*context, shape, toColor(bg.color));
    if (bg.image.empty())
        return;
    const auto picture = image(bg.image, bg.baseurl.c_str());
    if (!picture)
        return;
    // A size from the style wins on each axis separately; otherwise the picture's own point size
    // is used.
    const double w = bg.image_size.width > 0 ? bg.image_size.width : picture->size().width;
    const double h = bg.image_size.height > 0 ? bg.image_size.height : picture->size().height;
    if (w <= 0 || h <= 0 || CGRectIsEmpty(clip))
        return;
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_y;
    double x0 = bg.position_x;
    double y0 = bg.position_y;
    // Moves the first tile back by whole tile sizes to the clip's left edge or before it: position
    // 25, a clip starting at 0 and tile width 10 give 25 - ceil(2.5)·10 = -5.
    if (repeatX)
        x0 -= std::ceil((x0 - CGRectGetMinX(clip)) / w) * w;
    if (repeatY)
        y0 -= std::ceil((y0 - CGRectGetMinY(clip)) / h) * h;
    // An axis that does not repeat draws a single tile starting at the given position.
    const double x1 = repeatX ? CGRectGetMaxX(clip) : x0 + w;
    const double y1 = repeatY ? CGRectGetMaxY(clip) : y0 + h;
    // A tiny picture tiled over a long page would make a great many operations.
    constexpr int kMaxTiles = 4096;
    int tiles = 0;
    context->saveGState();
    // Clipping to the rounded shape keeps the tiles inside the rounded corners and the clip box.
    clipTo(*context, shape);
    for (double y = y0; y < y1 && tiles < kMaxTiles; y += h)
        for (double x = x0; x < x1 && tiles < kMaxTiles; x += w, ++tiles)
            context->drawImage(picture, CGRectMake(x, y, w, h));
    context->restoreGState();
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    CGContext* context = contextOf(hdc);
    if (context == nullptr)
        return;
    const CGRect box = toRect(draw_pos);
    const auto& b = borders;
    // The ring path is used only when all four sides share one solid style and some radius is set;
    // any other mix falls through to four separate strips.
    const bool uniform = sameBorder(b.top, b.right) && sameBorder(b.top, b.bottom) &&
                         sameBorder(b.top, b.left) && b.top.style == litehtml::border_style_solid;
    if (uniform && !isZero(b.radius)) {
        if (!drawn(b.top))
            return;
        // The area between the outer and the inner rounded outline.
        litehtml::border_radiuses inner = b.radius;
        litehtml::margins widths;
        widths.left = widths.right = widths.top = widths.bottom = b.top.width;
        // The inner radii are the outer ones less the border width.
        inner -= widths;
        CGPath ring = roundedPath(box, b.radius);
        const double w = b.top.width;
        const CGRect in = CGRectInset(box, w, w);
        // When the border is at least half as wide as the box in either direction, there is no
        // inner hole and the whole rounded shape is filled.
        if (!CGRectIsEmpty(in)) {
            // The inner outline runs the other way, so that the non-zero rule leaves it out.
            const CGPath hole = roundedPath(in, inner);
            const auto polylines = hole.polylines();
            for (const auto& polyline : polylines) {
                if (polyline.empty())
                    continue;
                ring.moveToPoint(polyline.back());
                for (auto it = polyline.rbegin() + 1; it != polyline.rend(); ++it)
                    ring.addLineToPoint(*it);
                ring.closeSubpath();
            }
        }
        fill(*context, ring, toColor(b.top.color));
        return;
    }
    // The top and bottom strips span the full width, while left and right fill only the height
    // between them, so each corner is painted once, by the top or the bottom side.
    const double top = drawn(b.top) ? b.top.width : 0;
    const double bottom = drawn(b.bottom) ? b.bottom.width : 0;
    drawSide(*context, b.top, CGRectMake(box.origin.x, box.origin.y, box.size.width, top), true);
    drawSide(*context, b.bottom,
             CGRectMake(box.origin.x, CGRectGetMaxY(box) - bottom, box.size.width, bottom), true);
    // A box 100 high with a 2-point top and a 3-point bottom leaves 95 for each side strip.
    const double middle = std::max(0.0, box.size.height - top - bottom);
    drawSide(*context, b.left, CGRectMake(box.origin.x, box.origin.y + top, b.left.width, middle),
             false);
    drawSide(
        *context, b.right,
        CGRectMake(CGRectGetMaxX(box) - b.right.width, box.origin.y + top, b.right.width, middle),
        false);
}

void HtmlContainer::set_caption(const char*) {}

// A new base address is read against the current one, so a relative base still yields an absolute
// address.
void HtmlContainer::set_base_url(const char* base_url) {
    if (base_url != nullptr && *base_url != '\0')
        baseUrl_ = resolveURL(baseUrl_, base_url);
}

void HtmlContainer::link(const std::shared_ptr<litehtml::document>&,
                         const litehtml::element::ptr&) {}

void HtmlContainer::on_anchor_click(const char*, const litehtml::element::ptr&) {}

void HtmlContainer::set_cursor(const char*) {}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    gchar* changed = nullptr;
    switch (tt) {
    case litehtml::text_transform_uppercase:
        changed = g_utf8_strup(text.c_str(), -1);
        break;
    case litehtml::text_transform_lowercase:
        changed = g_utf8_strdown(text.c_str(), -1);
        break;
    case litehtml::text_transform_capitalize:
        // Capitalize title-cases only the first character of the whole string, and only when the
        // string is valid UTF-8; anything else is left as it is.
        if (!text.empty() && g_utf8_validate(text.c_str(), -1, nullptr)) {
            const gunichar first = g_unichar_totitle(g_utf8_get_char(text.c_str()));
            // Six bytes is the longest encoding that g_unichar_to_utf8 writes.
            char buffer[6];
            const int length = g_unichar_to_utf8(first, buffer);
            text = std::string(buffer, static_cast<std::size_t>(length)) +
                   g_utf8_next_char(text.c_str());
        }
        return;
    default:
        return;
    }
    // Upper and lower case come back as GLib copies, which are freed once copied into the string.
    if (changed != nullptr) {
        text = changed;
        g_free(changed);
    }
}

void HtmlContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) {
    // Linked style sheets are not fetched: the page keeps its own <style> elements.
}

void HtmlContainer::set_clip(const litehtml::position& pos,
                             const litehtml::border_radiuses& bdr_radius, bool valid_x,
                             bool valid_y) {
    if (current_ == nullptr)
        return;
    // An axis the engine marks invalid is not clipped: on that axis the rectangle reaches a
    // million points either way.
    constexpr double kFar = 1e6;
    CGRect rect = toRect(pos);
    if (!valid_x) {
        rect.origin.x = -kFar;
        rect.size.width = 2 * kFar;
    }
    if (!valid_y) {
        rect.origin.y = -kFar;
        rect.size.height = 2 * kFar;
    }
    // Each set_clip saves state that the matching del_clip restores, so the two must pair; with no
    // current context, both do nothing.
    current_->saveGState();
    clipTo(*current_, roundedPath(rect, bdr_radius));
}

void HtmlContainer::del_clip() {
    if (current_ != nullptr)
        current_->restoreGState();
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    // The viewport is the client area; fractional sizes are truncated.
    client = litehtml::position(0, 0, static_cast<int>(viewport_.width),
                                static_cast<int>(viewport_.height));
}

std::shared_ptr<litehtml::element>
HtmlContainer::create_element(const char* tag_name, const litehtml::string_map&,
                              const std::shared_ptr<litehtml::document>& doc) {
    // The engine makes every other element itself.
    if (tag_name == nullptr || std::strcmp(tag_name, "html") != 0)
        return nullptr;
    // The root is held weakly, so treeVerdict can read it while the document lives; after that the
    // page counts as accepted.
    auto root = std::make_shared<HtmlRootElement>(doc);
    root_ = root;
    return root;
}

HtmlPageVerdict HtmlContainer::treeVerdict() const {
    const auto root = root_.lock();
    return root ? root->verdict() : HtmlPageVerdict::Accepted;
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    const CGRect screen = UIScreen::mainScreen().bounds();
    media.type = litehtml::media_type_screen;
    media.width = static_cast<int>(viewport_.width);
    media.height = static_cast<int>(viewport_.height);
    media.device_width = static_cast<int>(screen.size.width);
    media.device_height = static_cast<int>(screen.size.height);
    // Reports 8 bits per colour and 256 palette entries, and no monochrome depth.
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    // Resolution is in dpi, 96 per unit of screen scale, so a 2× screen reports 192.
    media.resolution = static_cast<int>(96 * UIScreen::mainScreen().scale());
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}

// Words end where Pango allows a line break, so that Chinese text, which has no spaces,
// still wraps; each HTML space is a space of its own.
void HtmlContainer::split_text(const char* text, const std::function<void(const char*)>& on_word,
                               const std::function<void(const char*)>& on_space) {
    if (text == nullptr)
        return;
    const std::string all(text);
    // Text that is not valid UTF-8 goes to the engine's own splitting, since Pango needs valid
    // input.
    if (!g_utf8_validate(all.c_str(), static_cast<gssize>(all.size()), nullptr)) {
        litehtml::document_container::split_text(text, on_word, on_space);
        return;
    }
    const glong count = g_utf8_strlen(all.c_str(), static_cast<gssize>(all.size()));
    // Pango fills one attribute per character plus one for the end position, hence count + 1
    // entries.
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(count) + 1);
    pango_get_log_attrs(all.c_str(), static_cast<int>(all.size()), -1,
                        pango_language_from_string("zh-cn"), attrs.data(),
                        static_cast<int>(attrs.size()));
    std::string word;
    const char* p = all.c_str();
    for (glong i = 0; i < count; ++i) {
        const char* next = g_utf8_next_char(p);
        // Only single-byte HTML spaces split the text here; other whitespace, such as a
        // non-breaking space, stays inside a word.
        if (next - p == 1 && isHtmlSpace(*p)) {
            if (!word.empty()) {
                on_word(word.c_str());
                word.clear();
            }
            const char space[2] = {*p, '\0'};
            on_space(space);
        } else {
            // is_line_break on a character means a break is allowed before it, so the word so far
            // ends there: two Chinese characters in a row become two words.
            if (attrs[static_cast<std::size_t>(i)].is_line_break && !word.empty()) {
                on_word(word.c_str());
                word.clear();
            }
            word.append(p, next);
        }
        p = next;
    }
    // The last word is sent when the text does not end in a space.
    if (!word.empty())
        on_word(word.c_str());
}

} // namespace platform
