/*
 * Holds the current graphics state, a stack of saved states where each entry notes whether
 * beginTransparencyLayer pushed it, and a current path kept in base coordinates. Path calls add
 * the origin as points arrive, so a later translateCTM leaves the points already added where they
 * are; each drawing call copies colour, width, alpha and dash into a DrawOp and hands it to
 * perform. Saves, restores and layers emit SaveOp, RestoreOp, BeginGroupOp and EndGroupOp as they
 * push and pop the stack, so the op stream opens and closes groups in the same order as the stack.
 */
#include "platform/graphics/CGContext.h"

#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <string>
#include <utility>

namespace platform {

CGContext::~CGContext() = default;

void CGContext::saveGState() {
    // Only State is saved; the current path is not part of it and survives a restore.
    saved_.push_back({state_, false});
    perform(SaveOp{});
}

void CGContext::restoreGState() {
    // A restore never pops the entry a transparency layer pushed, and a restore with nothing saved
    // does nothing and emits no op.
    if (saved_.empty() || saved_.back().group)
        return;
    state_ = std::move(saved_.back().state);
    saved_.pop_back();
    perform(RestoreOp{});
}

void CGContext::translateCTM(double tx, double ty) {
    state_.origin.x += tx;
    state_.origin.y += ty;
}

void CGContext::setAlpha(double alpha) {
    // Out-of-range values are clamped: 1.5 becomes 1, -0.2 becomes 0.
    state_.alpha = std::clamp(alpha, 0.0, 1.0);
}

void CGContext::setLineDash(double phase, std::vector<double> lengths) {
    state_.dashPhase = phase;
    state_.dash = std::move(lengths);
}

CGPoint CGContext::toBase(double x, double y) const {
    return CGPointMake(x + state_.origin.x, y + state_.origin.y);
}

void CGContext::moveToPoint(double x, double y) {
    path_.moveToPoint(toBase(x, y));
}

void CGContext::addLineToPoint(double x, double y) {
    path_.addLineToPoint(toBase(x, y));
}

void CGContext::closePath() {
    path_.closeSubpath();
}

void CGContext::addRect(const CGRect& rect) {
    // The rectangle is built in user coordinates, then the whole path is moved by the origin.
    path_.addPath(CGPath::createWithRect(rect).translated(state_.origin.x, state_.origin.y));
}

void CGContext::addEllipseInRect(const CGRect& rect) {
    path_.addPath(
        CGPath::createWithEllipseInRect(rect).translated(state_.origin.x, state_.origin.y));
}

void CGContext::addPath(const CGPath& path) {
    path_.addPath(path.translated(state_.origin.x, state_.origin.y));
}

void CGContext::strokePath() {
    // An empty path emits no op but is still cleared.
    if (!path_.isEmpty())
        perform(StrokeOp{path_, state_.strokeColor, state_.lineWidth, state_.alpha,
                         state_.dashPhase, state_.dash});
    beginPath();
}

void CGContext::fillPath() {
    if (!path_.isEmpty())
        perform(FillOp{path_, state_.fillColor, state_.alpha});
    beginPath();
}

void CGContext::clip() {
    // Unlike stroke and fill, this emits a ClipOp even for an empty path.
    perform(ClipOp{path_});
    beginPath();
}

void CGContext::strokeRect(const CGRect& rect) {
    // The caller's current path is set aside so the rectangle is drawn alone, then put back
    // unchanged.
    CGPath keep = std::exchange(path_, CGPath());
    addRect(rect);
    strokePath();
    path_ = std::move(keep);
}

void CGContext::fillRect(const CGRect& rect) {
    CGPath keep = std::exchange(path_, CGPath());
    addRect(rect);
    fillPath();
    path_ = std::move(keep);
}

void CGContext::strokeEllipseInRect(const CGRect& rect) {
    CGPath keep = std::exchange(path_, CGPath());
    addEllipseInRect(rect);
    strokePath();
    path_ = std::move(keep);
}

void CGContext::fillEllipseInRect(const CGRect& rect) {
    CGPath keep = std::exchange(path_, CGPath());
    addEllipseInRect(rect);
    fillPath();
    path_ = std::move(keep);
}

void CGContext::clipToRect(const CGRect& rect) {
    CGPath keep = std::exchange(path_, CGPath());
    addRect(rect);
    clip();
    path_ = std::move(keep);
}

void CGContext::drawText(std::string_view text, CGPoint point, const TextAttributes& attributes) {
    // This form is given only a point, so its rectangle takes the size of the text laid out with
    // these attributes.
    const CGSize size = cachedTextLayout(text, attributes).size();
    const CGPoint at = toBase(point.x, point.y);
    perform(TextOp{std::string(text), CGRect{at, size}, true, attributes, state_.alpha});
}

void CGContext::drawText(std::string_view text, const CGRect& rect,
                         const TextAttributes& attributes) {
    perform(TextOp{std::string(text), CGRectOffset(rect, state_.origin.x, state_.origin.y), false,
                   attributes, state_.alpha});
}

void CGContext::drawImage(const std::shared_ptr<const UIImage>& image, const CGRect& rect,
                          std::shared_ptr<CGRasterSlot> cache) {
    // A null image draws nothing.
    if (!image)
        return;
    perform(ImageOp{image, CGRectOffset(rect, state_.origin.x, state_.origin.y), state_.alpha,
                    std::move(cache)});
}

void CGContext::drawShadow(const CGPath& path, const UIColor& color, CGSize offset, double blur,
                           std::shared_ptr<CGRasterSlot> cache) {
    perform(ShadowOp{path.translated(state_.origin.x, state_.origin.y), color, offset, blur,
                     state_.alpha, std::move(cache)});
}

void CGContext::performRetained(CGRasterSlot&, const std::function<void(CGContext&)>& draw) {
    // By default nothing is kept: the drawing goes straight into this context on every call.
    draw(*this);
}

void CGContext::beginTransparencyLayer() {
    // The group op carries the outer alpha while the layer's contents start at 1; with alpha 0.5
    // outside, a fill inside at 0.8 records 0.8 and the group composites it at 0.5.
    perform(BeginGroupOp{state_.alpha});
    saved_.push_back({state_, true});
    state_.alpha = 1;
}

void CGContext::endTransparencyLayer() {
    // Plain saves above the layer's entry are popped with a RestoreOp each until the entry is
    // reached; with no layer open, every entry is popped and no EndGroupOp is emitted.
    while (!saved_.empty()) {
        Saved top = std::move(saved_.back());
        saved_.pop_back();
        state_ = std::move(top.state);
        if (top.group) {
            perform(EndGroupOp{});
            return;
        }
        perform(RestoreOp{});
    }
}

void CGContext::unwind() {
    // Each branch pops at least the top entry, since restoreGState pops when the top is not a
    // layer and endTransparencyLayer pops when it is, so the loop ends.
    while (!saved_.empty()) {
        if (saved_.back().group)
            endTransparencyLayer();
        else
            restoreGState();
    }
}

void CGContext::drawOps(const std::vector<DrawOp>& ops) {
    const double dx = state_.origin.x;
    const double dy = state_.origin.y;
    const double alpha = state_.alpha;
    // Ops inside a recorded group already get the alpha through the group.
    int depth = 0;
    for (const DrawOp& recorded : ops) {
        // Each op is copied, because the recorded list stays unchanged and may be drawn again.
        DrawOp op = recorded;
        // Only ops at depth 0 take the current alpha; a group at depth 0 passes it on to what it
        // holds. With alpha 0.5, a recorded BeginGroupOp of 0.8 becomes 0.4, while a fill at 1
        // inside it stays 1.
        const double scale = depth == 0 ? alpha : 1.0;
        std::visit(
            [&](auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, StrokeOp> || std::is_same_v<T, FillOp> ||
                              std::is_same_v<T, ShadowOp>) {
                    o.path = o.path.translated(dx, dy);
                    o.alpha *= scale;
                } else if constexpr (std::is_same_v<T, ClipOp>) {
                    // Clip paths are moved but have no alpha.
                    o.path = o.path.translated(dx, dy);
                } else if constexpr (std::is_same_v<T, TextOp> || std::is_same_v<T, ImageOp>) {
                    o.rect = CGRectOffset(o.rect, dx, dy);
                    o.alpha *= scale;
                } else if constexpr (std::is_same_v<T, BeginGroupOp>) {
                    o.alpha *= scale;
                    // The group's own alpha is scaled using the depth from before it opens; only
                    // its contents count as inside.
                    ++depth;
                } else if constexpr (std::is_same_v<T, EndGroupOp>) {
                    --depth;
                }
            },
            op);
        perform(op);
    }
}

} // namespace platform
