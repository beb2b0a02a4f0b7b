/*
 * Draws and animates a spinner. startAnimating schedules a one-shot timer on the main run loop,
 * whose callback advances the phase, requests a redraw and schedules the next step. While
 * animating, timer_ holds the pending step's id, and its presence is the animating flag;
 * stopAnimating and the destructor cancel it. drawRect strokes the spokes with alpha fading back
 * from the phase.
 */
#include "platform/ui/controls/UIActivityIndicatorView.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr int kSpokes = 12;

double sideOf(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyleWhiteLarge ? 37 : 20;
}

UIColor colorOf(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyleGray ? UIColor::grayColor() : UIColor::whiteColor();
}
} // namespace

// Delegating to the frame constructor makes it start hidden and non-interactive; it then takes the
// style's colour.
UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIActivityIndicatorView(CGRectMake(0, 0, sideOf(style), sideOf(style))) {
    setActivityIndicatorViewStyle(style);
}

UIActivityIndicatorView::UIActivityIndicatorView(const CGRect& frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

// Cancels the pending step so no timer is left on the run loop.
UIActivityIndicatorView::~UIActivityIndicatorView() {
    if (timer_)
        RunLoop::main().cancel(*timer_);
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
    style_ = style;
    // A new style replaces any colour set with setColor.
    color_ = colorOf(style);
    setNeedsDisplay();
}

void UIActivityIndicatorView::setColor(const UIColor& color) {
    if (color == color_)
        return;
    color_ = color;
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Turning hiding off leaves visibility unchanged.
    if (hides && !isAnimating())
        setHidden(true);
}

// A second start does nothing, so the chain of steps is never doubled.
void UIActivityIndicatorView::startAnimating() {
    if (isAnimating())
        return;
    setHidden(false);
    scheduleStep();
}

void UIActivityIndicatorView::stopAnimating() {
    if (!timer_)
        return;
    RunLoop::main().cancel(*timer_);
    timer_.reset();
    if (hidesWhenStopped_)
        setHidden(true);
}

void UIActivityIndicatorView::step() {
    phase_ = (phase_ + 1) % kSpokes;
    setNeedsDisplay();
    scheduleStep();
}

void UIActivityIndicatorView::scheduleStep() {
    timer_ =
        RunLoop::main().schedule(RunLoop::main().now() + stepInterval, [weak = weak_from_this()] {
            if (auto view = std::static_pointer_cast<UIActivityIndicatorView>(weak.lock()))
                view->step();
        });
}

void UIActivityIndicatorView::drawRect(CGContext& context, const CGRect&) {
    // Spoke sizes follow the style, not the bounds, and are centred in the bounds: for white
    // large, spokes run from 9.25 to 18.5 points out and are 3.7 wide.
    const double side = sideOf(style_);
    const CGRect b = bounds();
    const double cx = CGRectGetMidX(b);
    const double cy = CGRectGetMidY(b);
    const double outer = side / 2;
    const double inner = side / 4;
    context.setLineWidth(side / 10);
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke 0 points up from the centre, and each next one is 30 degrees further on.
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        // The spoke at the phase is brightest; those behind it fade.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        context.setStrokeColor(
            color_.colorWithAlphaComponent(color_.alpha() * (1.0 - behind * 0.07)));
        context.beginPath();
        context.moveToPoint(cx + inner * std::cos(angle), cy + inner * std::sin(angle));
        context.addLineToPoint(cx + outer * std::cos(angle), cy + outer * std::sin(angle));
        context.strokePath();
    }
}

} // namespace platform
