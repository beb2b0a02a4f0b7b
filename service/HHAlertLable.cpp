/*
 * Keeps one shared toast in a function-local static and runs it through a cycle. alertLable moves
 * the toast onto the last window, and setTitle sizes it and calls show. show fades it in and then
 * starts a one-second timer, whose callback runs hide to fade it out and hide the view. Callbacks
 * capture a weak self, so a toast that is gone ignores late animations and timers. timer_ is the
 * state that each stage cancels or replaces.
 */
#include "service/HHAlertLable.h"

#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

#include <cmath>

using namespace platform;

namespace {

// Built once and shared by every measurement here: the line height and the text size.
const UIFont& textFont() {
    static const UIFont font = UIFont::systemFontOfSize(17);
    return font;
}

// The toast lives here rather than in a window, so it survives being detached and is reused for
// every text.
std::shared_ptr<HHAlertLable>& sharedToast() {
    static std::shared_ptr<HHAlertLable> toast;
    return toast;
}

} // namespace

std::shared_ptr<HHAlertLable> HHAlertLable::alertLable(const std::string& text) {
    auto& toast = sharedToast();
    // Detaching first means the toast only ever sits on the window it was added to last.
    if (toast)
        toast->removeFromSuperview();
    const auto windows = UIApplication::sharedApplication().windows();
    if (windows.empty())
        return toast;
    const auto& window = windows.back();
    if (!toast) {
        // The frame is fixed by the first window the toast is shown on.
        const CGRect screen = UIScreen::mainScreen().bounds();
        const CGRect area = window->frame();
        const double line = sizeWithFont("用", textFont()).height;
        // Scaled from a 375 x 667 layout. On a 375 x 667 screen and window with a line height of
        // 20, the frame is (25, 537, 325, 80).
        toast = std::make_shared<HHAlertLable>(
            CGRectMake(25.0 / 375 * screen.size.width,
                       area.size.height - 50.0 / 667 * screen.size.height - 4 * line,
                       area.size.width - 50.0 / 375 * screen.size.width, 4 * line));
    }
    window->addSubview(toast);
    toast->setTitle(text);
    return toast;
}

HHAlertLable::HHAlertLable(const CGRect& frame) : UIView(frame) {
    auto back = std::make_shared<UIView>();
    back->setBackgroundColor(UIColor::blackColor());
    back->setAlpha(0.5);
    back->layer()->setCornerRadius(10);
    back->layer()->setMasksToBounds(true);
    addSubview(back);
    back_ = back;

    auto lable = std::make_shared<UILabel>();
    lable->setNumberOfLines(4);
    lable->setTextColor(UIColor::whiteColor());
    lable->setBackgroundColor(UIColor::clearColor());
    lable->setTextAlignment(NSTextAlignmentCenter);
    addSubview(lable);
    lable_ = lable;
}

std::weak_ptr<HHAlertLable> HHAlertLable::weakSelf() {
    // Valid only once the toast is owned by a shared_ptr, as make_shared in alertLable does.
    return std::static_pointer_cast<HHAlertLable>(shared_from_this());
}

void HHAlertLable::setTitle(const std::string& title) {
    title_ = title;
    const auto lable = lable_.lock();
    const auto back = back_.lock();
    if (lable)
        lable->setText(title);

    const CGSize text = sizeWithFont(title, textFont());
    const double pad = 15.0 / 375 * UIScreen::mainScreen().bounds().size.width;
    const double width = frame().size.width;
    // n counts how often the text overflows one line of width minus pad. With width 325 and pad
    // 15, a 700-wide text gives n = 2 and a plate 310 wide and 3 lines plus 30 tall. A text under
    // 310 wide gives a plate of the text size plus 30 wide and plus 15 tall.
    const double n = std::floor(std::floor(text.width) / (width - pad));
    const CGSize plate = n < 1 ? CGSizeMake(text.width + 2 * pad, text.height + pad)
                               : CGSizeMake(width - pad, (n + 1) * text.height + 2 * pad);
    const CGPoint middle{width / 2, frame().size.height / 2};
    for (const auto& view :
         {std::static_pointer_cast<UIView>(back), std::static_pointer_cast<UIView>(lable)}) {
        if (!view)
            continue;
        view->setFrame(CGRect{CGPointZero, plate});
        view->setCenter(middle);
    }
    show();
}

void HHAlertLable::show() {
    // A timer left from the previous text is cancelled so it cannot hide this one early.
    if (timer_)
        deallocTimer();
    setHidden(false);
    const auto back = back_.lock();
    const auto lable = lable_.lock();
    if (back)
        back->setAlpha(0);
    if (lable)
        lable->setAlpha(0);
    UIView::animateWithDuration(
        0.5,
        [back, lable] {
            if (back)
                back->setAlpha(0.5);
            if (lable)
                lable->setAlpha(1.0);
        },
        [weak = weakSelf()](bool) {
            if (auto self = weak.lock()) {
                self->startTimer();
                self->setHidden(false);
            }
        });
}

void HHAlertLable::startTimer() {
    // A fade-in that a newer text interrupted still ends here; its timer must not stay
    // behind and cut the newer text short.
    if (timer_)
        timer_->invalidate();
    // One-shot, one second after the fade-in ends.
    timer_ = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [weak = weakSelf()](NSTimer&) {
        if (auto self = weak.lock())
            self->callTimer();
    });
}

void HHAlertLable::callTimer() {
    hide();
    // The timer has fired; releasing it lets the next show skip the cancel.
    deallocTimer();
}

void HHAlertLable::deallocTimer() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void HHAlertLable::hide() {
    const auto back = back_.lock();
    const auto lable = lable_.lock();
    // The fade starts from the shown alphas.
    if (back)
        back->setAlpha(0.5);
    if (lable)
        lable->setAlpha(1.0);
    UIView::animateWithDuration(
        1.5,
        [back, lable] {
            if (back)
                back->setAlpha(0);
            if (lable)
                lable->setAlpha(0);
        },
        [weak = weakSelf()](bool finished) {
            // A new text interrupted the fade-out and is fading in: leave it shown.
            if (!finished)
                return;
            if (auto self = weak.lock()) {
                // The view is hidden first, then the plate and label return to their shown alphas
                // out of sight.
                self->setHidden(true);
                if (auto plate = self->back_.lock())
                    plate->setAlpha(0.5);
                if (auto text = self->lable_.lock())
                    text->setAlpha(1.0);
            }
        });
}
