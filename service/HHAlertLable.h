#pragma once

#include "platform/foundation/NSTimer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/controls/UILabel.h"

#include <memory>
#include <string>

// The one shared toast: a dark rounded plate with a white text near the bottom of the
// application's last window. A text fades in over 0.5 s, stays 1.0 s and fades out over
// 1.5 s; a new text replaces the shown one and starts again from transparent.
class HHAlertLable : public platform::UIView {
public:
    // Shows the text on the current last window and returns the shared toast. With no
    // window at all nothing is shown (and before the first window there is no toast).
    static std::shared_ptr<HHAlertLable> alertLable(const std::string& text);

    explicit HHAlertLable(const platform::CGRect& frame);

    const std::string& title() const { return title_; }
    // Keeps the text, sizes the plate and the label to it and starts the display cycle.
    void setTitle(const std::string& title);
    const std::shared_ptr<platform::NSTimer>& timer() const { return timer_; }
    std::shared_ptr<platform::UILabel> lable() const { return lable_.lock(); }
    std::shared_ptr<platform::UIView> back() const { return back_.lock(); }

    // The display cycle.
    void show();
    void hide();
    void startTimer();
    void deallocTimer();
    void callTimer();

private:
    std::weak_ptr<HHAlertLable> weakSelf();

    std::shared_ptr<platform::NSTimer> timer_;
    std::string title_;
    std::weak_ptr<platform::UILabel> lable_;
    std::weak_ptr<platform::UIView> back_;
};
