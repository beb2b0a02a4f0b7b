#pragma once

namespace platform {

class UIAlertView;

// Told which button of an alert was tapped; held weakly by the alert.
class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    // Before the alert goes away. The cancel button is index 0 when there is one; the
    // other buttons follow in the order given.
    virtual void clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex);
};

} // namespace platform
