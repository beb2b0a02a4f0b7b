#pragma once

#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

class TouchDispatcher;
class UIViewController;

// The root of a view tree on the screen. A window starts hidden; makeKeyAndVisible shows
// it, puts it on top of the application's windows and makes it the key window.
class UIWindow : public UIView {
public:
    // Over the main screen's bounds.
    UIWindow();
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    // The view that fills the window, below everything else added to it.
    std::shared_ptr<UIView> rootView() const { return rootView_.lock(); }
    void setRootView(const std::shared_ptr<UIView>& view);
    // The screen whose view is the root view; the window holds it. It appears when the
    // window is shown (at once when the window already shows).
    const std::shared_ptr<UIViewController>& rootViewController() const {
        return rootViewController_;
    }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    // Input from the backend: one finger, in the window's coordinates. See TouchDispatcher.
    void sendTouch(UITouchPhase phase, CGPoint point);
    // A mouse wheel turned by `notches` over `point`: the innermost scroll view under it
    // that scrolls sideways takes it. Dropped while the application ignores interaction.
    void sendWheel(CGPoint point, int notches);

    // Something changed since the last render, a layout or display is due, or an
    // animation runs: a backend that renders only then misses nothing.
    bool needsRender() const { return layer()->needsRender(); }

protected:
    void layoutSubviews() override;

private:
    std::weak_ptr<UIView> rootView_;
    std::shared_ptr<UIViewController> rootViewController_;
    std::unique_ptr<TouchDispatcher> touches_;
};

} // namespace platform
