#pragma once

#include "platform/ui/Passkey.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class UINavigationController;
class UIWindow;

// A screen: its view, made on first access (loadView, then viewDidLoad), the appearance
// calls that the platform makes as the view comes onto the window or leaves it, and its
// child screens, which it owns and whose appearance calls it passes on while their views
// lie inside its own. Screens live in std::shared_ptr; a child knows its parent weakly.
class UIViewController : public UIResponder, public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController();
    ~UIViewController() override;

    // Loads the view on first access.
    std::shared_ptr<UIView> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<UIView> view) { view_ = std::move(view); }
    // Makes the view; by default a plain view over the main screen's bounds.
    virtual void loadView();
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // Also the navigation item's title.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<UINavigationItem>& navigationItem() const { return navigationItem_; }

    // The nearest navigation stack among the parents; null outside one.
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const {
        return children_;
    }
    // Takes the child from a parent it had; the caller adds the child's view.
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    // Leaves the parent (and is released unless held elsewhere); the view stays where it is.
    void removeFromParentViewController();
    // Told after removeFromParentViewController (with null) and by the app after adding.
    virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent);

    // Kept for the app: scroll view insets are never adjusted here.
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) {
        adjustsScrollViewInsets_ = adjusts;
    }

    // The window's side of the appearance calls, for its root screen.
    void beginAppearanceTransition(bool appearing, bool animated, Passkey<UIWindow>) {
        beginAppearanceTransition(appearing, animated);
    }
    void endAppearanceTransition(Passkey<UIWindow>) { endAppearanceTransition(); }

private:
    // The stack takes screens off its children at once but lets them go only as the
    // transition ends, and makes their appearance calls.
    friend class UINavigationController;

    // A navigation stack answers with itself, so that this folder needs not know its type.
    virtual std::shared_ptr<UINavigationController> asNavigationController() { return nullptr; }

    enum class Appearance { Hidden, Appearing, Shown, Disappearing };

    // The platform's side of the appearance calls; they reach the children too.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // From viewWillAppear until viewWillDisappear.
    bool isOnScreen() const {
        return appearance_ == Appearance::Appearing || appearance_ == Appearance::Shown;
    }
    std::vector<std::shared_ptr<UIViewController>> childrenInView() const;

    std::shared_ptr<UIView> view_;
    std::string title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    bool adjustsScrollViewInsets_ = true;
    Appearance appearance_ = Appearance::Hidden;
    bool animated_ = false;
};

} // namespace platform
