/*
 * Windows start hidden, and showing one reports it to the application as key. While a window
 * shows, the root view controller's appearance callbacks bracket the swap of root views: begin
 * calls, then the swap, then end calls. The root view is held weakly, inserted at index 0 and
 * refitted to the bounds only while the window still contains it. Touches go to a TouchDispatcher
 * the window owns. Wheel turns climb from the hit-tested view through its superviews until a
 * scroll view takes them.
 */
#include "platform/ui/UIWindow.h"

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"

namespace platform {

UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}

UIWindow::UIWindow(const CGRect& frame)
    : UIView(frame), touches_(std::make_unique<TouchDispatcher>(*this)) {
    setHidden(true);
}

UIWindow::~UIWindow() = default;

void UIWindow::makeKeyAndVisible() {
    // Read before unhiding, so the root controller gets appear callbacks only on a hidden-to-shown
    // change; a second call does not repeat them.
    const bool appearing = isHidden();
    setHidden(false);
    UIApplication::sharedApplication().windowDidShow(
        std::static_pointer_cast<UIWindow>(shared_from_this()), true, {});
    if (appearing && rootViewController_) {
        // A local copy keeps the controller alive even if a callback replaces rootViewController_.
        const auto root = rootViewController_;
        root->beginAppearanceTransition(true, false, {});
        root->endAppearanceTransition({});
    }
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (controller == rootViewController_)
        return;
    const auto old = rootViewController_;
    const auto view = controller ? controller->view() : nullptr;
    const bool shown = !isHidden();
    if (shown) {
        if (old)
            old->beginAppearanceTransition(false, false, {});
        if (controller)
            controller->beginAppearanceTransition(true, false, {});
    }
    rootViewController_ = controller;
    setRootView(view);
    // Covers an old controller view that is no longer the root view; checking isViewLoaded avoids
    // loading that view only to remove it.
    if (!view && old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    // End calls come after the views are swapped, in the same old-then-new order as the begin
    // calls.
    if (shown) {
        if (old)
            old->endAppearanceTransition({});
        if (controller)
            controller->endAppearanceTransition({});
    }
}

void UIWindow::sendTouch(UITouchPhase phase, CGPoint point) {
    touches_->send(phase, point);
}

void UIWindow::sendWheel(CGPoint point, int notches) {
    if (UIApplication::sharedApplication().isIgnoringInteractionEvents())
        return;
    // A scroll view that returns false passes the turn outwards; when none takes it, the turn is
    // dropped.
    for (auto view = hitTest(point); view; view = view->superview())
        if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view))
            if (scrollView->scrollHorizontallyByWheel(notches))
                return;
}

void UIWindow::makeKeyWindow() {
    UIApplication::sharedApplication().windowDidShow(
        std::static_pointer_cast<UIWindow>(shared_from_this()), true, {});
}

bool UIWindow::isKeyWindow() const {
    return UIApplication::sharedApplication().keyWindow().get() == this;
}

void UIWindow::setRootView(const std::shared_ptr<UIView>& view) {
    // Setting the same view again does not remove it; it is only refitted and moved back to index
    // 0.
    if (auto old = rootView_.lock(); old && old != view)
        old->removeFromSuperview();
    rootView_ = view;
    if (!view)
        return;
    view->setFrame(bounds());
    insertSubview(view, 0);
}

void UIWindow::layoutSubviews() {
    // Once the root view has another superview, the window stops resizing it.
    if (auto root = rootView_.lock(); root && root->superview().get() == this)
        root->setFrame(bounds());
}

} // namespace platform
