#pragma once

#include "platform/ui/CALayer.h"
#include "platform/web/HtmlPageDrawing.h"

#include <memory>

namespace platform {

// The layer that shows a web view's page: each time it renders it draws, from the page's
// recorded drawing, only what meets the part of it that its clipping ancestor (the scroll
// view) shows, so that a frame costs the screen, not the page.
class UIWebViewPageLayer : public CALayer {
public:
    UIWebViewPageLayer();
    ~UIWebViewPageLayer() override;

    const std::shared_ptr<const HtmlPageDrawing>& drawing() const { return drawing_; }
    void setDrawing(std::shared_ptr<const HtmlPageDrawing> drawing);
    // What it draws changed because the part shown moved (the page scrolled).
    void shownAreaChanged();
    // In the layer's coordinates: its bounds within every ancestor that clips.
    CGRect shownArea() const;

protected:
    void renderContent(CGContext& context) override;

private:
    std::shared_ptr<const HtmlPageDrawing> drawing_;
};

} // namespace platform
