/*
 * Keeps the stack of child view controllers and moves between them. Pushes and pops change the
 * child list first and then call transition. transition records a Transition, sends the
 * will-appear and will-disappear calls, inserts the incoming view, and either finishes at once or
 * slides both views and finishes from the animation's completion. finishTransition removes the
 * outgoing view, sends the did-calls and detaches popped controllers. transitionId_ tells a
 * completion block or a re-entrant call whether its transition is still the current one.
 */
#include "platform/ui/navigation/UINavigationController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"

#include <algorithm>
#include <functional>

namespace platform {

namespace {
constexpr double kStatusBarHeight = 20;
// How far the screen underneath moves while the other one slides over it.
constexpr double kUnderneathShift = 0.3;

// The stack's view: it hands its layout pass to the stack.
class NavigationContainerView : public UIView {
public:
    using UIView::UIView;
    // Set in loadView to a block that holds the controller weakly, so the view does not keep the
    // stack alive.
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout)
            onLayout();
    }
};
} // namespace

std::shared_ptr<UINavigationController>
UINavigationController::initWithRootViewController(std::shared_ptr<UIViewController> root) {
    auto navigation = std::make_shared<UINavigationController>();
    // Pushed before the view is loaded, so transition finishes at once and sends no appearance
    // calls.
    navigation->pushViewController(std::move(root), false);
    return navigation;
}

UINavigationController::UINavigationController() : bar_(std::make_shared<UINavigationBar>()) {
    bar_->setFrame(barFrame(false));
}

UINavigationController::~UINavigationController() {
    // Balances the beginIgnoringInteractionEvents call made by a slide that never got to finish.
    if (transition_ && transition_->ignoringTouches)
        UIApplication::sharedApplication().endIgnoringInteractionEvents();
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    const auto& stack = childViewControllers();
    return stack.empty() ? nullptr : stack.back();
}

CGRect UINavigationController::barFrame(bool hidden) const {
    const auto container = bar_->superview();
    const double width =
        container ? container->bounds().size.width : UIScreen::mainScreen().bounds().size.width;
    // Hidden, the bar sits fully above the top edge at y -44; shown, it sits at y 20 under the
    // status bar.
    return CGRectMake(0, hidden ? -UINavigationBar::height : kStatusBarHeight, width,
                      UINavigationBar::height);
}

void UINavigationController::loadView() {
    auto container = std::make_shared<NavigationContainerView>(UIScreen::mainScreen().bounds());
    // Both callbacks hold the controller weakly: the controller owns the container and the bar, so
    // a strong capture would form a cycle through its own subobjects.
    container->onLayout = [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<UINavigationController>(weak.lock()))
            self->layoutContainer();
    };
    bar_->setBackAction([weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<UINavigationController>(weak.lock()))
            self->popViewControllerAnimated(true);
    });
    setView(container);
    // Recorded so that a first layout pass at the same size leaves the top view's frame alone.
    laidOutSize_ = container->bounds().size;
    bar_->setFrame(barFrame(false));
    bar_->setHidden(barHidden_);
    container->addSubview(bar_);
    // A root pushed before loading has no view in the container yet; install gets its view and
    // places it under the bar.
    if (auto top = topViewController())
        install(top);
    updateBar();
}

void UINavigationController::layoutContainer() {
    const auto container = view();
    // A running frame animation on the bar (from setNavigationBarHidden) is left alone; otherwise
    // the bar is snapped to the container's current width.
    if (!bar_->layer()->animationForKey("frame") && bar_->frame() != barFrame(false))
        bar_->setFrame(barFrame(false));
    // Only a new size moves the top screen's view: a screen may shift its view itself
    // (out of the keyboard's way).
    const CGSize size = container->bounds().size;
    if (size == laidOutSize_)
        return;
    laidOutSize_ = size;
    // During a transition the views are placed by the slide and by finishTransition, which sets
    // both of them to the final bounds.
    if (auto top = topViewController(); top && top->isViewLoaded() && !transition_)
        top->view()->setFrame(container->bounds());
}

void UINavigationController::install(const std::shared_ptr<UIViewController>& controller) {
    const auto container = view();
    const auto content = controller->view();
    content->setFrame(container->bounds());
    container->insertSubviewBelowSubview(content, bar_);
}

void UINavigationController::updateBar() {
    const auto& stack = childViewControllers();
    if (stack.empty()) {
        bar_->setItems(nullptr, nullptr);
        return;
    }
    // The bar sees the top item and the one under it; with a single screen the second is null, so
    // no back button shows.
    bar_->setItems(stack.back()->navigationItem(),
                   stack.size() > 1 ? stack[stack.size() - 2]->navigationItem() : nullptr);
}

void UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller,
                                                bool animated) {
    if (!controller || controller->parentViewController().get() == this || controller.get() == this)
        return;
    // A running transition is finished first, so that from is the real top screen and its view is
    // back in place.
    finishTransition();
    auto from = topViewController();
    addChildViewController(controller);
    transition(std::move(from), std::move(controller), {}, true, animated);
}

void UINavigationController::popViewControllerAnimated(bool animated) {
    const auto count = childViewControllers().size();
    if (count > 1)
        popTo(count - 2, animated);
}

void UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated) {
    const auto& stack = childViewControllers();
    const auto at = std::find(stack.begin(), stack.end(), controller);
    if (at != stack.end())
        popTo(static_cast<std::size_t>(at - stack.begin()), animated);
}

void UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (!childViewControllers().empty())
        popTo(0, animated);
}

void UINavigationController::popTo(std::size_t index, bool animated) {
    finishTransition();
    const auto& stack = childViewControllers();
    // Popping to the current top or to nothing does nothing: index 2 of a 3-screen stack, or any
    // index on a 1-screen stack.
    if (index + 1 >= stack.size())
        return;
    auto from = stack.back();
    auto to = stack[index];
    // Off the stack now; they keep knowing their stack until the transition ends.
    std::vector<std::shared_ptr<UIViewController>> popped(
        stack.begin() + static_cast<std::ptrdiff_t>(index) + 1, stack.end());
    auto& children = children_;
    // popped holds the removed controllers until finishTransition; without it, erasing them from
    // children_ could release them before their views finish sliding.
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index) + 1, children.end());
    transition(std::move(from), std::move(to), std::move(popped), false, animated);
}

void UINavigationController::transition(std::shared_ptr<UIViewController> from,
                                        std::shared_ptr<UIViewController> to,
                                        std::vector<std::shared_ptr<UIViewController>> popped,
                                        bool push, bool animated) {
    // keep holds the controller alive across appearance callbacks, which may drop the last outside
    // reference to it.
    const auto keep = weak_from_this().lock();
    const bool onScreen = isViewLoaded() && isOnScreen();
    transition_ = Transition{from, to, std::move(popped), onScreen};
    // Every transition gets a new id; the check below and the completion block compare against it
    // to learn whether a later transition has replaced this one.
    const unsigned id = ++transitionId_;
    if (!isViewLoaded()) {
        finishTransition();
        return;
    }
    // The views slide only when the stack is on screen and there is a screen to slide from, so the
    // first push is never animated.
    animated = animated && onScreen && from != nullptr;
    const auto container = view();
    if (from && from->isViewLoaded())
        from->view()->endEditing(true);
    const auto toView = to->view();
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    if (transitionId_ != id)
        return; // an appearance call started another transition, which finished this one
    const CGRect bounds = container->bounds();
    toView->setFrame(bounds);
    const auto fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    // On a push the new view goes directly under the bar; on a pop it goes under the outgoing
    // view, so that view slides off on top of it.
    if (push || !fromView || fromView->superview() != container)
        container->insertSubviewBelowSubview(toView, bar_);
    else
        container->insertSubviewBelowSubview(toView, fromView);
    updateBar();
    if (!animated) {
        finishTransition();
        return;
    }
    const double width = bounds.size.width;
    // On a 320-point screen, a push starts the new view at x 320 and moves the old one to -96; a
    // pop starts the revealed view at -96 and moves the old one to 320.
    const double toStart = push ? width : -width * kUnderneathShift;
    const double fromEnd = push ? -width * kUnderneathShift : width;
    toView->setFrame(CGRectOffset(bounds, toStart, 0));
    UIApplication::sharedApplication().beginIgnoringInteractionEvents();
    transition_->ignoringTouches = true;
    UIView::animateWithDuration(
        transitionDuration,
        [&] {
            toView->setFrame(bounds);
            if (fromView)
                fromView->setFrame(CGRectOffset(bounds, fromEnd, 0));
        },
        [weak = weak_from_this(), id](bool) {
            auto self = std::static_pointer_cast<UINavigationController>(weak.lock());
            // The completion of a transition that was already finished and replaced by a later one
            // does nothing.
            if (self && self->transitionId_ == id)
                self->finishTransition();
        });
}

void UINavigationController::finishTransition() {
    if (!transition_)
        return;
    const auto keep = weak_from_this().lock();
    // The optional is cleared before any callbacks run, so a push or pop made from an appearance
    // method starts cleanly instead of finishing this transition a second time.
    Transition t = std::move(*transition_);
    transition_.reset();
    if (t.ignoringTouches)
        UIApplication::sharedApplication().endIgnoringInteractionEvents();
    if (isViewLoaded()) {
        const CGRect bounds = view()->bounds();
        if (t.from && t.from != t.to && t.from->isViewLoaded()) {
            t.from->view()->removeFromSuperview();
            t.from->view()->setFrame(bounds);
        }
        if (t.to->isViewLoaded())
            t.to->view()->setFrame(bounds);
    }
    if (t.onScreen) {
        if (t.from)
            t.from->endAppearanceTransition();
        t.to->endAppearanceTransition();
    }
    // parent_ is cleared and then the controller is notified, as for a removal from its parent;
    // when t goes out of scope, any controller nobody else holds is released.
    for (const auto& controller : t.popped) {
        controller->parent_.reset();
        controller->didMoveToParentViewController(nullptr);
    }
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == barHidden_)
        return;
    barHidden_ = hidden;
    if (!animated || !isViewLoaded() || !isOnScreen()) {
        bar_->setFrame(barFrame(false));
        bar_->setHidden(hidden);
        return;
    }
    if (hidden) {
        UIView::animateWithDuration(
            barAnimationDuration, [&] { bar_->setFrame(barFrame(true)); },
            [weak = weak_from_this()](bool) {
                auto self = std::static_pointer_cast<UINavigationController>(weak.lock());
                // The completion checks barHidden_ again: if the bar was shown before the slide
                // ended, it is not hidden after all.
                if (self && self->barHidden_) {
                    self->bar_->setHidden(true);
                    self->bar_->setFrame(self->barFrame(false));
                }
            });
    } else {
        bar_->setFrame(barFrame(true));
        bar_->setHidden(false);
        UIView::animateWithDuration(barAnimationDuration, [&] { bar_->setFrame(barFrame(false)); });
    }
}

} // namespace platform
