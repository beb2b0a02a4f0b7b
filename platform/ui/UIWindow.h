#pragma once

#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

// The root of a view tree on the screen. A window starts hidden; makeKeyAndVisible shows
// it, puts it on top of the application's windows and makes it the key window.
class UIWindow : public UIView {
public:
    // Over the main screen's bounds.
    UIWindow();
    explicit UIWindow(const CGRect& frame);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    // The view that fills the window, below everything else added to it.
    std::shared_ptr<UIView> rootView() const { return rootView_.lock(); }
    void setRootView(const std::shared_ptr<UIView>& view);

    // Something changed since the last render, a layout or display is due, or an
    // animation runs: a backend that renders only then misses nothing.
    bool needsRender() const { return layer()->needsRender(); }

protected:
    void layoutSubviews() override;

private:
    std::weak_ptr<UIView> rootView_;
};

} // namespace platform
