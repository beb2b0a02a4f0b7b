/*
 * Creates the view lazily and keeps a tree of screens in which the parent owns its children and
 * each child holds its parent weakly. It also runs a four-state appearance cycle (Hidden,
 * Appearing, Shown, Disappearing). Begin and end calls fire the will and did callbacks, then pass
 * on to children whose views lie inside this view. End does nothing unless a begin started a
 * transition.
 */
#include "platform/ui/UIViewController.h"

#include "platform/ui/UIScreen.h"

#include <algorithm>

namespace platform {

UIViewController::UIViewController() : navigationItem_(std::make_shared<UINavigationItem>()) {}

UIViewController::~UIViewController() = default;

std::shared_ptr<UIView> UIViewController::view() {
    if (!view_) {
        loadView();
        // An override that leaves view_ null gets the default view. viewDidLoad runs whenever
        // view_ was null on access.
        if (!view_)
            UIViewController::loadView();
        viewDidLoad();
    }
    return view_;
}

void UIViewController::loadView() {
    view_ = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
}

void UIViewController::viewWillAppear(bool) {}
void UIViewController::viewDidAppear(bool) {}
void UIViewController::viewWillDisappear(bool) {}
void UIViewController::viewDidDisappear(bool) {}

void UIViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem_->setTitle(title);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    // Starts at the parent, not at this screen, so a navigation stack asking this question gets
    // the stack that encloses it.
    for (auto parent = parent_.lock(); parent; parent = parent->parent_.lock())
        if (auto navigation = parent->asNavigationController())
            return navigation;
    return nullptr;
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    // Null, this screen itself and an existing child are ignored, so a child is never listed
    // twice.
    if (!child || child.get() == this || child->parent_.lock().get() == this)
        return;
    child->removeFromParentViewController();
    child->parent_ = weak_from_this();
    children_.push_back(child);
}

void UIViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent)
        return;
    // The parent's vector may hold the only reference, so the screen is kept alive through the
    // didMove call.
    const auto keep = weak_from_this().lock();
    std::erase_if(parent->children_, [this](const auto& child) { return child.get() == this; });
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

void UIViewController::didMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childrenInView() const {
    std::vector<std::shared_ptr<UIViewController>> inView;
    if (!view_)
        return inView;
    for (const auto& child : children_)
        if (child->view_ && child->view_->isDescendantOfView(view_.get()))
            inView.push_back(child);
    return inView;
}

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    const Appearance next = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // A repeated begin is ignored, but a reversal is allowed: begin(true) while Disappearing goes
    // to Appearing.
    if (appearance_ == next)
        return;
    if (appearing && appearance_ == Appearance::Shown)
        return;
    if (!appearing && appearance_ == Appearance::Hidden)
        return;
    const auto keep = weak_from_this().lock();
    appearance_ = next;
    // Stored so that the end call reports the same animated flag as the begin call.
    animated_ = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // Children hear the call after this screen's own will callback.
    for (const auto& child : childrenInView())
        child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
    // End outside a transition, for example a second end, is a no-op.
    if (appearance_ != Appearance::Appearing && appearance_ != Appearance::Disappearing)
        return;
    const auto keep = weak_from_this().lock();
    const bool appearing = appearance_ == Appearance::Appearing;
    appearance_ = appearing ? Appearance::Shown : Appearance::Hidden;
    if (appearing)
        viewDidAppear(animated_);
    else
        viewDidDisappear(animated_);
    for (const auto& child : childrenInView())
        child->endAppearanceTransition();
}

} // namespace platform
