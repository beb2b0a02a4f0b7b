#pragma once

#include "platform/ui/UIViewController.h"
#include "platform/ui/controls/UIAlertViewDelegate.h"

// The profile: the signed-in user's avatar and name, the app's version and the sign-out
// button, which after a confirmation goes back to the sign-in screen with its form
// refilled. Its views belong to its main view; it keeps no fields of its own.
class XHPersonInfoViewController : public platform::UIViewController,
                                   public platform::UIAlertViewDelegate {
public:
    void viewDidLoad() override;

    // The page of seven views ("view0" to "view6") placed by constraints.
    void initViewUI();
    // The back item: pops this screen, animated.
    void singleTap();
    // The sign-out button: asks for a confirmation.
    void exitClick();
    // The confirmation's answer: 0 cancel, 1 sign out.
    void clickedButtonAtIndex(platform::UIAlertView& alertView, long buttonIndex) override;
};
