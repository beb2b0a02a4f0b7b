#include "platform/ui/UIWindow.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"

namespace platform {

UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {
    setHidden(true);
}

void UIWindow::makeKeyAndVisible() {
    setHidden(false);
    UIApplication::sharedApplication().windowDidShow(
        std::static_pointer_cast<UIWindow>(shared_from_this()), true);
}

void UIWindow::makeKeyWindow() {
    UIApplication::sharedApplication().windowDidShow(
        std::static_pointer_cast<UIWindow>(shared_from_this()), true);
}

bool UIWindow::isKeyWindow() const {
    return UIApplication::sharedApplication().keyWindow().get() == this;
}

void UIWindow::setRootView(const std::shared_ptr<UIView>& view) {
    if (auto old = rootView_.lock(); old && old != view)
        old->removeFromSuperview();
    rootView_ = view;
    if (!view)
        return;
    view->setFrame(bounds());
    insertSubview(view, 0);
}

void UIWindow::layoutSubviews() {
    if (auto root = rootView_.lock(); root && root->superview().get() == this)
        root->setFrame(bounds());
}

} // namespace platform
