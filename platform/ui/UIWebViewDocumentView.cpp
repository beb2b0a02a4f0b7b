#include "platform/ui/UIWebViewDocumentView.h"

namespace platform {

UIWebViewDocumentView::UIWebViewDocumentView() = default;

UIWebViewDocumentView::~UIWebViewDocumentView() = default;

void UIWebViewDocumentView::setDocument(std::unique_ptr<HtmlDocument> document) {
    document_ = std::move(document);
    setNeedsDisplay();
}

void UIWebViewDocumentView::layoutForViewport(CGSize viewport) {
    CGSize size = CGSizeZero;
    if (document_) {
        document_->setViewport(viewport);
        size = document_->contentSize();
    }
    setFrame(CGRect{CGPointZero, size});
}

void UIWebViewDocumentView::drawRect(CGContext& context, const CGRect& rect) {
    if (document_)
        document_->draw(context, rect);
}

} // namespace platform
