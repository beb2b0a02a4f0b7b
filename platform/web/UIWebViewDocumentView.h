#pragma once

#include "platform/ui/UIView.h"
#include "platform/web/HtmlPageDrawing.h"
#include "platform/web/UIWebViewPageLayer.h"

#include <memory>

namespace platform {

// The page of a web view, inside the web view's scroll view: it shows the page's recorded
// drawing through a layer that draws only the part in view, and its frame is the page's
// size (zero without a page).
class UIWebViewDocumentView : public UIView {
public:
    UIWebViewDocumentView();
    ~UIWebViewDocumentView() override;

    const std::shared_ptr<const HtmlPageDrawing>& drawing() const { return pageLayer_->drawing(); }
    // The drawing replaced is let go on a worker.
    void setDrawing(std::shared_ptr<const HtmlPageDrawing> drawing);
    // The scroll view moved: another part of the page is in view.
    void shownAreaChanged() { pageLayer_->shownAreaChanged(); }

private:
    std::shared_ptr<UIWebViewPageLayer> pageLayer_;
};

} // namespace platform
