/*
 * Draws the spinner as kSpokes spokes and animates them. A repeating timer fires kSpokes times a
 * second, so one full turn takes a second. Each tick advances phase_ and asks for a redraw.
 * drawRect paints the spoke at phase_ brightest, with the ones behind it fading. Starting or
 * stopping twice does nothing extra, and the destructor stops the timer.
 */
#include "platform/components/ProgressOverlaySpinner.h"

#include "platform/foundation/NSTimer.h"

#include <cmath>
#include <numbers>

namespace platform {

ProgressOverlaySpinner::ProgressOverlaySpinner() : UIView(CGRectMake(0, 0, kSize, kSize)) {
    setUserInteractionEnabled(false);
}

ProgressOverlaySpinner::~ProgressOverlaySpinner() {
    stopAnimating();
}

void ProgressOverlaySpinner::startAnimating() {
    if (timer_)
        return;
    std::weak_ptr<UIView> weak = weak_from_this();
    // The timer's block keeps only a weak pointer, so it skips a destroyed view. stopAnimating is
    // still needed to invalidate the timer itself.
    timer_ = NSTimer::scheduledTimerWithTimeInterval(1.0 / kSpokes, true, [weak](NSTimer&) {
        if (auto view = std::static_pointer_cast<ProgressOverlaySpinner>(weak.lock())) {
            view->phase_ = (view->phase_ + 1) % kSpokes;
            view->setNeedsDisplay();
        }
    });
}

void ProgressOverlaySpinner::stopAnimating() {
    if (!timer_)
        return;
    timer_->invalidate();
    timer_.reset();
}

void ProgressOverlaySpinner::drawRect(CGContext& context, const CGRect&) {
    const CGRect b = bounds();
    const double cx = CGRectGetMidX(b);
    const double cy = CGRectGetMidY(b);
    const double outer = std::min(b.size.width, b.size.height) / 2;
    // Spokes run from 45% of the radius to 1.5 short of the edge, half the 3-wide line, so their
    // ends stay inside the bounds.
    const double inner = outer * 0.45;
    context.saveGState();
    context.setLineWidth(3);
    for (int i = 0; i < kSpokes; ++i) {
        // Spokes behind the bright one fade like a trail.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        // A spoke with behind 0 gets alpha 1; the one with behind kSpokes - 1 gets 0.25. The -pi/2
        // puts spoke 0 at the top.
        const double alpha = 1.0 - 0.75 * behind / (kSpokes - 1);
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        context.setStrokeColor(UIColor::colorWithWhite(1, alpha));
        context.beginPath();
        context.moveToPoint(cx + inner * std::cos(angle), cy + inner * std::sin(angle));
        context.addLineToPoint(cx + (outer - 1.5) * std::cos(angle),
                               cy + (outer - 1.5) * std::sin(angle));
        context.strokePath();
    }
    context.restoreGState();
}

} // namespace platform
