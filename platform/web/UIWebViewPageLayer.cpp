/*
 * Redraws on every change of drawing or scroll, drawing only the part that shownArea finds
 * visible.
 */
#include "platform/web/UIWebViewPageLayer.h"

namespace platform {

UIWebViewPageLayer::UIWebViewPageLayer() = default;

UIWebViewPageLayer::~UIWebViewPageLayer() = default;

void UIWebViewPageLayer::setDrawing(std::shared_ptr<const HtmlPageDrawing> drawing) {
    drawing_ = std::move(drawing);
    changed();
}

void UIWebViewPageLayer::shownAreaChanged() {
    changed();
}

CGRect UIWebViewPageLayer::shownArea() const {
    CGRect shown = bounds();
    // From this layer's coordinates to those of the ancestor reached.
    double dx = 0;
    double dy = 0;
    // Walks up to the root, adding each layer's frame origin minus its bounds origin to the offset
    // into the next ancestor. Each clipping ancestor's bounds, moved back by that offset, trim
    // what is shown. For example, a clipping scroll view showing 500 points from y 300 of a page
    // at its origin leaves y 300 to 800 shown.
    for (const CALayer* layer = this; layer->superlayer() != nullptr; layer = layer->superlayer()) {
        dx += layer->frame().origin.x - layer->bounds().origin.x;
        dy += layer->frame().origin.y - layer->bounds().origin.y;
        const CALayer* above = layer->superlayer();
        if (above->masksToBounds())
            shown = CGRectIntersection(shown, CGRectOffset(above->bounds(), -dx, -dy));
    }
    return shown;
}

void UIWebViewPageLayer::renderContent(CGContext& context) {
    if (!drawing_)
        return;
    const CGRect shown = shownArea();
    if (!CGRectIsNull(shown))
        drawing_->draw(context, shown);
}

} // namespace platform
