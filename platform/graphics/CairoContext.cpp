/*
 * Replays recorded drawing operations onto a Cairo context, turning each path, colour, dash, text
 * layout, picture and shadow into Cairo calls. Pictures shown smaller than their pixels and
 * blurred shadow masks are kept in caller-supplied cache slots and reused while what they were
 * made from still matches. performRetained records a layer's drawing, rasterises it once at the
 * target's pixel scale, and copies it onto whole pixels afterwards. The constructor's save,
 * together with the counts of saves and open groups, lets the destructor return the context to the
 * state it was handed in.
 */
#include "platform/graphics/CairoContext.h"

#include "platform/graphics/RecordingContext.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

void appendPath(cairo_t* cr, const CGPath& path) {
    // Starts a fresh path so points left over from an earlier operation do not join this one.
    cairo_new_path(cr);
    for (const CGPath::Element& e : path.elements()) {
        switch (e.type) {
        case CGPath::ElementType::MoveTo:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPath::ElementType::LineTo:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPath::ElementType::CurveTo:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                           e.points[2].x, e.points[2].y);
            break;
        case CGPath::ElementType::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

void setSource(cairo_t* cr, const UIColor& color, double alpha) {
    // The operation's alpha multiplies the colour's own, e.g. a colour at 0.5 drawn at 0.4 gives
    // 0.2.
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha() * alpha);
}

// One pass of a running-sum box blur over rows (step 1) or columns (step = stride).
void boxPass(std::uint8_t* data, int count, int lines, int step, int lineStep, int radius) {
    // Each line is copied first so values written back do not feed the running sum. Pixels beyond
    // the ends count as zero, which fades the edges.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(count));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        std::uint8_t* base = data + static_cast<std::ptrdiff_t>(l) * lineStep;
        for (int i = 0; i < count; ++i)
            line[static_cast<std::size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
        const auto at = [&](int i) -> int {
            return (i < 0 || i >= count) ? 0 : line[static_cast<std::size_t>(i)];
        };
        // The sum starts over the window centred on pixel 0. Each step adds the pixel entering on
        // the right and drops the one leaving on the left. With radius 1 the window is 3 and each
        // output is the sum divided by 3, rounded down.
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < count; ++i) {
            base[static_cast<std::ptrdiff_t>(i) * step] = static_cast<std::uint8_t>(sum / window);
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}

// Three box passes each way come close to a Gaussian of sigma `radius`.
void blur(cairo_surface_t* mask, int radius) {
    // A zero or negative radius leaves the mask as it is.
    if (radius <= 0)
        return;
    // Flush before touching the pixels directly and mark them dirty afterwards, so Cairo's view of
    // the surface stays in step with the bytes.
    cairo_surface_flush(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int pass = 0; pass < 3; ++pass) {
        // The A8 format has one byte per pixel, so rows step by 1 and columns step by the stride.
        boxPass(data, width, height, 1, stride, radius);
        boxPass(data, height, width, stride, 1, radius);
    }
    cairo_surface_mark_dirty(mask);
}

// Rasters beyond this many pixels are not kept (nor shadows blurred).
constexpr double kMaxRasterPixels = 16e6;

using SurfaceRef = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;

SurfaceRef adopt(cairo_surface_t* surface) {
    return SurfaceRef(surface, cairo_surface_destroy);
}

// A blurred shadow mask and what it was made from: the path relative to its bounding
// box, the offset, the blur and the pixels per point.
struct ShadowMask final : CGRetainedRaster {
    // The key fields below are compared before the mask is reused.
    SurfaceRef mask = adopt(nullptr);
    std::vector<CGPath::Element> shape;
    CGSize offset;
    double blur = 0;
    double scale = 0;
};

bool near(double a, double b) {
    // A relative tolerance with an absolute floor of 1e-6: 1000 and 1000.0005 differ by 0.0005,
    // which is within 0.002.
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a) + std::fabs(b));
}

bool near(CGPoint a, CGPoint b) {
    return near(a.x, b.x) && near(a.y, b.y);
}

// The same outline up to rounding of where it stands.
bool sameShape(const std::vector<CGPath::Element>& a, const std::vector<CGPath::Element>& b) {
    // All three points are compared for every element, including the unused slots of moves and
    // lines.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type)
            return false;
        for (int p = 0; p < 3; ++p)
            if (!near(a[i].points[p], b[i].points[p]))
                return false;
    }
    return true;
}

// A layer's picture at the target's scale, drawn with the layer's origin on a pixel corner:
// the pixels and where their first one sits relative to that corner.
struct LayerRaster final : CGRetainedRaster {
    // The offsets are the pixel position of the first pixel relative to the pixel corner where the
    // layer origin is placed.
    SurfaceRef surface = adopt(nullptr); // null: nothing drawn
    double scaleX = 0;
    double scaleY = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// A picture scaled once to the pixels it covers on screen, and which picture it came from.
struct ScaledPicture final : CGRetainedRaster {
    SurfaceRef surface = adopt(nullptr);
    // Compared through lock() with the drawn image, so a different picture, or one that no longer
    // exists, forces a rebuild.
    std::weak_ptr<const UIImage> image;
    int width = 0;
    int height = 0;
};

// Where the ops may paint, in their own coordinates; generous where the exact reach is
// not known (text beyond its measured box, stroke joins).
CGRect reach(const std::vector<DrawOp>& ops) {
    // Starts null, so the first rectangle added becomes the box, and an operation list that
    // reaches nothing returns null.
    CGRect box = CGRectNull;
    const auto add = [&](CGRect r) {
        if (!CGRectIsNull(r))
            box = CGRectUnion(box, CGRectStandardize(r));
    };
    for (const DrawOp& op : ops) {
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, StrokeOp>) {
                    // Strokes get five line widths of room, at least one point, e.g. 10 points on
                    // each side for width 2.
                    const double w = std::max(1.0, std::fabs(o.lineWidth) * 5);
                    add(CGRectInset(o.path.boundingBox(), -w, -w));
                } else if constexpr (std::is_same_v<T, FillOp>) {
                    add(o.path.boundingBox());
                } else if constexpr (std::is_same_v<T, ShadowOp>) {
                    // The same margin that paint(ShadowOp) rasterises with.
                    const double margin = o.blur * 1.5 + 1;
                    add(CGRectInset(
                        CGRectOffset(o.path.boundingBox(), o.offset.width, o.offset.height),
                        -margin, -margin));
                } else if constexpr (std::is_same_v<T, TextOp>) {
                    // Clip, save, restore and group operations add nothing to the reach.
                    const double m = o.attributes.font.pointSize() + 2;
                    add(CGRectInset(o.rect, -m, -m));
                } else if constexpr (std::is_same_v<T, ImageOp>) {
                    add(o.rect);
                }
            },
            op);
    }
    return box;
}

} // namespace

CairoContext::CairoContext(cairo_t* cr) : cr_(cr) {
    // Matched by the restore in the destructor.
    cairo_save(cr_);
}

CairoContext::~CairoContext() {
    unwind();
    // Open groups are ended before outstanding saves are restored.
    while (!groupAlphas_.empty())
        paint(EndGroupOp{});
    while (saves_ > 0)
        paint(RestoreOp{});
    cairo_restore(cr_);
}

void CairoContext::perform(const DrawOp& op) {
    std::visit([this](const auto& o) { paint(o); }, op);
}

void CairoContext::paint(const StrokeOp& op) {
    appendPath(cr_, op.path);
    setSource(cr_, op.color, op.alpha);
    cairo_set_line_width(cr_, op.lineWidth);
    // Only a pattern with no negative entries and at least one positive entry is used; {0,0} or
    // {-1,2} stroke solid. The dash is always set, because Cairo keeps it from the previous
    // stroke.
    const bool dashed =
        !op.dash.empty() &&
        std::all_of(op.dash.begin(), op.dash.end(), [](double d) { return d >= 0; }) &&
        std::any_of(op.dash.begin(), op.dash.end(), [](double d) { return d > 0; });
    if (dashed)
        cairo_set_dash(cr_, op.dash.data(), static_cast<int>(op.dash.size()), op.dashPhase);
    else
        cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_stroke(cr_);
}

void CairoContext::paint(const FillOp& op) {
    appendPath(cr_, op.path);
    setSource(cr_, op.color, op.alpha);
    cairo_fill(cr_);
}

void CairoContext::paint(const TextOp& op) {
    // Text drawn at a point is laid out unbounded; otherwise it is fitted to the rectangle's size.
    const TextLayout& layout =
        op.atPoint
            ? cachedTextLayout(op.text, op.attributes)
            : cachedTextLayout(op.text, op.attributes, op.rect.size.width, op.rect.size.height);
    setSource(cr_, op.attributes.foregroundColor, op.alpha);
    layout.draw(cr_, op.rect.origin);
}

void CairoContext::paint(const ImageOp& op) {
    const UIImage& image = *op.image;
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || CGRectIsEmpty(op.rect))
        return;
    // Standardised so a rectangle with a negative size still draws forward from its minimum
    // corner.
    const CGRect r = CGRectStandardize(op.rect);
    // Cairo only reads a source surface; its API just does not say so.
    auto* data =
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels().data()));
    // The surface uses the image's pixels in place with a stride of four bytes per pixel, so it
    // must not outlive the image; it is local to this call.
    const SurfaceRef picture =
        adopt(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                  image.pixelHeight(), image.pixelWidth() * 4));

    // Filtering a picture down from all its pixels costs with its size on every draw, so
    // one shown smaller is scaled once to the pixels it covers and that copy is drawn.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    double sx = 1;
    double sy = 1;
    cairo_surface_get_device_scale(cairo_get_group_target(cr_), &sx, &sy);
    // The picture's size in target pixels, e.g. a 100-point rectangle at matrix scale 1 on a
    // device scale of 2 gives 200.
    const double width = std::round(r.size.width * m.xx * sx);
    const double height = std::round(r.size.height * m.yy * sy);
    // Draws straight from the source when there is no cache, the transform rotates or skews, the
    // result is under a pixel or flipped (a negative size), or the copy would not be smaller than
    // the original. The negated comparisons also catch NaN.
    if (!op.cache || m.xy != 0 || m.yx != 0 || !(width >= 1) || !(height >= 1) ||
        width * height >= static_cast<double>(image.pixelWidth()) * image.pixelHeight()) {
        paintPicture(picture.get(), image.pixelWidth(), image.pixelHeight(), r, op.alpha);
        return;
    }
    // A kept copy is reused only when it has the same pixel size and the same image; otherwise it
    // is rebuilt.
    auto* kept = dynamic_cast<ScaledPicture*>(op.cache->get());
    if (kept == nullptr || kept->width != width || kept->height != height ||
        kept->image.lock() != op.image) {
        auto made = std::make_unique<ScaledPicture>();
        made->image = op.image;
        made->width = static_cast<int>(width);
        made->height = static_cast<int>(height);
        made->surface =
            adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, made->width, made->height));
        cairo_t* cr = cairo_create(made->surface.get());
        cairo_scale(cr, width / image.pixelWidth(), height / image.pixelHeight());
        cairo_set_source_surface(cr, picture.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // PAD keeps the edges from fading into transparency when filtering, and SOURCE replaces
        // the new surface's pixels instead of blending with them.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(made->surface.get());
        kept = made.get();
        *op.cache = std::move(made);
    }
    paintPicture(kept->surface.get(), kept->width, kept->height, r, op.alpha);
}

// Stretched over `rect`.
void CairoContext::paintPicture(cairo_surface_t* picture, int width, int height, const CGRect& rect,
                                double alpha) {
    cairo_save(cr_);
    // The clip keeps the padded edges from spilling outside the rectangle.
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr_);
    cairo_translate(cr_, rect.origin.x, rect.origin.y);
    // Maps the surface's pixels onto the rectangle, e.g. 200 pixels into a 100-point width gives a
    // scale of 0.5.
    cairo_scale(cr_, rect.size.width / width, rect.size.height / height);
    cairo_set_source_surface(cr_, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void CairoContext::paint(const ShadowOp& op) {
    const CGRect box = op.path.boundingBox();
    // A path without a bounding box casts no shadow.
    if (CGRectIsNull(box))
        return;
    double sx = 1;
    double sy = 1;
    cairo_surface_get_device_scale(cairo_get_group_target(cr_), &sx, &sy);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // Only the horizontal matrix scale is used, kept at least 0.01 so it stays positive.
    const double scale = std::max(0.01, std::fabs(matrix.xx) * sx);
    // E.g. blur 10 leaves 16 points around the shape for the blur to spread into.
    const double margin = op.blur * 1.5 + 1;
    const CGRect area =
        CGRectInset(CGRectOffset(box, op.offset.width, op.offset.height), -margin, -margin);
    // E.g. a 100 by 50 box with blur 10 gives a 132 by 82 area, which at scale 2 is 264 by 164
    // pixels.
    const int width = static_cast<int>(std::ceil(area.size.width * scale));
    const int height = static_cast<int>(std::ceil(area.size.height * scale));
    // Shadows with no pixels, or with more than 16 million, are not drawn.
    if (width <= 0 || height <= 0 || static_cast<double>(width) * height > kMaxRasterPixels)
        return;

    // The mask depends only on the outline relative to its box, so a shadow that moved
    // keeps it.
    const CGPath shape = op.path.translated(-box.origin.x, -box.origin.y);
    // Without a cache slot, a mask is built on every call.
    auto* kept = op.cache ? dynamic_cast<ShadowMask*>(op.cache->get()) : nullptr;
    std::unique_ptr<ShadowMask> made;
    if (kept == nullptr || kept->scale != scale || kept->blur != op.blur ||
        kept->offset != op.offset || !sameShape(kept->shape, shape.elements())) {
        made = std::make_unique<ShadowMask>();
        made->mask = adopt(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
        cairo_t* m = cairo_create(made->mask.get());
        cairo_scale(m, scale, scale);
        // Since area.origin includes the offset and the margin, this moves the box's corner to
        // (margin, margin): 16 mask points in for blur 10.
        cairo_translate(m, op.offset.width - area.origin.x, op.offset.height - area.origin.y);
        appendPath(m, op.path);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        cairo_fill(m);
        cairo_destroy(m);
        // The box-blur radius is half the blur in pixels, rounded, e.g. blur 10 at scale 2 gives
        // 10 pixels.
        blur(made->mask.get(), static_cast<int>(std::lround(op.blur / 2 * scale)));
        made->shape = shape.elements();
        made->offset = op.offset;
        made->blur = op.blur;
        made->scale = scale;
        kept = made.get();
    }
    paintShadowMask(op, area, scale, kept->mask.get());
    // Stored only when built and a slot exists, after painting, so kept stays usable meanwhile.
    if (made && op.cache)
        *op.cache = std::move(made);
}

void CairoContext::paintShadowMask(const ShadowOp& op, const CGRect& area, double scale,
                                   cairo_surface_t* mask) {
    // Mask pixel (0,0) lands on the area's corner, and each mask pixel covers 1/scale points.
    cairo_save(cr_);
    setSource(cr_, op.color, op.alpha);
    cairo_translate(cr_, area.origin.x, area.origin.y);
    cairo_scale(cr_, 1 / scale, 1 / scale);
    cairo_mask_surface(cr_, mask, 0, 0);
    cairo_restore(cr_);
}

void CairoContext::performRetained(CGRasterSlot& slot,
                                   const std::function<void(CGContext&)>& draw) {
    cairo_surface_t* target = cairo_get_group_target(cr_);
    double sx = 1;
    double sy = 1;
    double dx = 0;
    double dy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &dx, &dy);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Pixels per user unit, combining the current matrix with the surface's device scale.
    const double scaleX = m.xx * sx;
    const double scaleY = m.yy * sy;
    // Only an upright pixel grid lets a raster stand in for drawing.
    if (m.xy != 0 || m.yx != 0 || !(scaleX > 0) || !(scaleY > 0) ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        slot.reset();
        draw(*this);
        return;
    }
    // The pixel corner nearest the origin: the raster is placed there, whatever fraction of
    // a pixel the origin sits at, so scrolling and fitted windows only move it.
    const double px = (m.x0 + m.xx * origin().x) * sx + dx;
    const double py = (m.y0 + m.yy * origin().y) * sy + dy;
    const double wholeX = std::floor(px + 0.5);
    const double wholeY = std::floor(py + 0.5);

    auto* kept = dynamic_cast<LayerRaster*>(slot.get());
    // Only the scale is checked; the drawing itself is not compared, so a raster already in the
    // slot is reused.
    if (kept == nullptr || kept->scaleX != scaleX || kept->scaleY != scaleY) {
        // The operations are recorded first so their reach is known before pixels are allocated.
        RecordingContext picture;
        draw(picture);
        picture.unwind();
        auto made = std::make_unique<LayerRaster>();
        made->scaleX = scaleX;
        made->scaleY = scaleY;
        const CGRect box = reach(picture.ops());
        if (!CGRectIsNull(box)) {
            // The box is widened outward to whole pixels, e.g. x from 10.3 to 20.2 at scale 2
            // gives left 20, right 41, width 21.
            const double left = std::floor(CGRectGetMinX(box) * scaleX);
            const double top = std::floor(CGRectGetMinY(box) * scaleY);
            const double width = std::ceil(CGRectGetMaxX(box) * scaleX) - left;
            const double height = std::ceil(CGRectGetMaxY(box) * scaleY) - top;
            // Too large, far off, or NaN: the slot is cleared and the recorded operations are
            // drawn directly.
            if (!(width * height <= kMaxRasterPixels) || std::fabs(left) > 1e7 ||
                std::fabs(top) > 1e7) {
                slot.reset();
                drawOps(picture.ops());
                return;
            }
            made->offsetX = static_cast<int>(left);
            made->offsetY = static_cast<int>(top);
            made->surface = adopt(cairo_image_surface_create(
                CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
            cairo_t* cr = cairo_create(made->surface.get());
            // Translating before scaling makes pixel (left, top) the raster's first pixel.
            cairo_translate(cr, -left, -top);
            cairo_scale(cr, scaleX, scaleY);
            {
                // Scoped so its destructor restores cr before cairo_destroy.
                CairoContext inside(cr);
                inside.drawOps(picture.ops());
            }
            cairo_destroy(cr);
            cairo_surface_flush(made->surface.get());
        }
        // Stored even when nothing was drawn, so an empty result is remembered too.
        slot = std::move(made);
        kept = static_cast<LayerRaster*>(slot.get());
    }
    if (!kept->surface)
        return;
    // Whole pixels onto whole pixels: a copy, not a resampling.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // With the device scale undone, one unit is one device pixel. The device offset, included in
    // px, is removed again from the position.
    cairo_scale(cr_, 1 / sx, 1 / sy);
    cairo_set_source_surface(cr_, kept->surface.get(), wholeX + kept->offsetX - dx,
                             wholeY + kept->offsetY - dy);
    if (alpha() < 1)
        cairo_paint_with_alpha(cr_, alpha());
    else
        cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoContext::paint(const ClipOp& op) {
    appendPath(cr_, op.path);
    cairo_clip(cr_);
}

void CairoContext::paint(const SaveOp&) {
    cairo_save(cr_);
    ++saves_;
}

void CairoContext::paint(const RestoreOp&) {
    // A restore without a matching save is ignored, so it cannot undo the constructor's save.
    if (saves_ == 0)
        return;
    cairo_restore(cr_);
    --saves_;
}

void CairoContext::paint(const BeginGroupOp& op) {
    cairo_push_group(cr_);
    groupAlphas_.push_back(op.alpha);
}

void CairoContext::paint(const EndGroupOp&) {
    // Ends the latest group and paints it with the alpha recorded when it began; an unmatched end
    // is ignored.
    if (groupAlphas_.empty())
        return;
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, groupAlphas_.back());
    groupAlphas_.pop_back();
}

} // namespace platform
