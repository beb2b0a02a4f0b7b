#pragma once

#include "platform/ui/HtmlDocument.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

// The page of a web view, inside the web view's scroll view: it owns the laid-out page
// and draws it, and its frame is the page's size.
class UIWebViewDocumentView : public UIView {
public:
    UIWebViewDocumentView();
    ~UIWebViewDocumentView() override;

    HtmlDocument* document() const { return document_.get(); }
    void setDocument(std::unique_ptr<HtmlDocument> document);
    // Lays the page out for `viewport` and takes its size; zero without a page.
    void layoutForViewport(CGSize viewport);

    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    std::unique_ptr<HtmlDocument> document_;
};

} // namespace platform
