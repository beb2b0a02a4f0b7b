#pragma once

#include "platform/ui/UIViewController.h"
#include "platform/ui/navigation/UINavigationBar.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A stack of screens that owns them: the top one's view fills the stack's view (from the
// top edge, under the bar) and the navigation bar lies over it at y 20, showing the top
// screen's navigation item. Pushes and pops slide over transitionDuration seconds on the
// run loop; will-disappear and will-appear come at the start, did-disappear and
// did-appear at the end, and only while the stack itself is on screen. A popped screen
// is released at the end of its transition unless someone else holds it. A push or pop
// during a transition first finishes the running one. While a screen slides, the
// application ignores touches, so that none lands on a screen half in place.
class UINavigationController : public UIViewController {
public:
    static constexpr double transitionDuration = 0.35;
    static constexpr double barAnimationDuration = 0.2;

    static std::shared_ptr<UINavigationController>
    initWithRootViewController(std::shared_ptr<UIViewController> root);
    UINavigationController();
    ~UINavigationController() override;

    // A screen already in the stack is not pushed again.
    void pushViewController(std::shared_ptr<UIViewController> controller, bool animated);
    // Nothing at the root.
    void popViewControllerAnimated(bool animated);
    // Nothing when the screen is not in the stack.
    void popToViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    void popToRootViewControllerAnimated(bool animated);

    // From the root to the top.
    std::vector<std::shared_ptr<UIViewController>> viewControllers() const {
        return childViewControllers();
    }
    std::shared_ptr<UIViewController> topViewController() const;

    const std::shared_ptr<UINavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    // Animated, the bar slides up out of sight or back down.
    void setNavigationBarHidden(bool hidden, bool animated);

    void loadView() override;

private:
    std::shared_ptr<UINavigationController> asNavigationController() override {
        return std::static_pointer_cast<UINavigationController>(shared_from_this());
    }

    struct Transition {
        std::shared_ptr<UIViewController> from;
        std::shared_ptr<UIViewController> to;
        // Taken off the stack by this transition, released at its end.
        std::vector<std::shared_ptr<UIViewController>> popped;
        bool onScreen;
        bool ignoringTouches = false;
    };

    void transition(std::shared_ptr<UIViewController> from, std::shared_ptr<UIViewController> to,
                    std::vector<std::shared_ptr<UIViewController>> popped, bool push,
                    bool animated);
    void finishTransition();
    void popTo(std::size_t index, bool animated);
    void install(const std::shared_ptr<UIViewController>& controller);
    void updateBar();
    void layoutContainer();
    CGRect barFrame(bool hidden) const;

    std::shared_ptr<UINavigationBar> bar_;
    bool barHidden_ = false;
    std::optional<Transition> transition_;
    unsigned transitionId_ = 0;
    CGSize laidOutSize_;
};

} // namespace platform
