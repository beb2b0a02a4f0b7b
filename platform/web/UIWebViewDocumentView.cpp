/*
 * Keeps the page layer's drawing, the layer's frame and this view's frame in step, all sized to
 * the drawing.
 */
#include "platform/web/UIWebViewDocumentView.h"

#include "platform/foundation/BackgroundQueue.h"

namespace platform {

UIWebViewDocumentView::UIWebViewDocumentView()
    : pageLayer_(std::make_shared<UIWebViewPageLayer>()) {
    layer()->addSublayer(pageLayer_);
}

UIWebViewDocumentView::~UIWebViewDocumentView() = default;

void UIWebViewDocumentView::setDrawing(std::shared_ptr<const HtmlPageDrawing> drawing) {
    // Returns early on the same drawing, which also keeps that drawing from being handed to a
    // worker to free while it is still shown.
    if (drawing == pageLayer_->drawing())
        return;
    std::shared_ptr<const HtmlPageDrawing> old = pageLayer_->drawing();
    const CGRect frame{CGPointZero, drawing ? drawing->size() : CGSizeZero};
    pageLayer_->setDrawing(std::move(drawing));
    pageLayer_->setFrame(frame);
    setFrame(frame);
    // A large page's drawing takes a while to free; this is its last holder.
    if (old)
        BackgroundQueue::shared().async([old = std::move(old)]() mutable { old.reset(); });
}

} // namespace platform
