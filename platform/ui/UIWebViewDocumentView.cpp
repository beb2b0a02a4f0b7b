/*
 * Keeps a page's recorded drawing, sizes the view's frame to it and draws it on request; the old
 * drawing's last reference here moves into an empty task on the background queue.
 */
#include "platform/ui/UIWebViewDocumentView.h"

#include "platform/foundation/BackgroundQueue.h"

namespace platform {

UIWebViewDocumentView::UIWebViewDocumentView() = default;

UIWebViewDocumentView::~UIWebViewDocumentView() = default;

void UIWebViewDocumentView::setDrawing(std::shared_ptr<const HtmlPageDrawing> drawing) {
    // The same drawing again skips the frame reset and redisplay.
    if (drawing == drawing_)
        return;
    if (drawing_) // a large page's drawing takes a while to free
        BackgroundQueue::shared().async([old = std::move(drawing_)] {});
    drawing_ = std::move(drawing);
    // A null drawing leaves a zero-size frame at the superview's origin.
    setFrame(CGRect{CGPointZero, drawing_ ? drawing_->size() : CGSizeZero});
    setNeedsDisplay();
}

void UIWebViewDocumentView::drawRect(CGContext& context, const CGRect& rect) {
    if (drawing_)
        drawing_->draw(context, rect);
}

} // namespace platform
