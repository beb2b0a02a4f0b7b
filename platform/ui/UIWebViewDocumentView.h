#pragma once

#include "platform/ui/HtmlPageDrawing.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

// The page of a web view, inside the web view's scroll view: it shows the page's recorded
// drawing, and its frame is the page's size (zero without a page).
class UIWebViewDocumentView : public UIView {
public:
    UIWebViewDocumentView();
    ~UIWebViewDocumentView() override;

    const std::shared_ptr<const HtmlPageDrawing>& drawing() const { return drawing_; }
    // The drawing replaced is let go on a worker.
    void setDrawing(std::shared_ptr<const HtmlPageDrawing> drawing);

    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    std::shared_ptr<const HtmlPageDrawing> drawing_;
};

} // namespace platform
