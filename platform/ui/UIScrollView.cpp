/*
 * Drives the scroll view's dragging, paging, wheel scrolling and timed offset animation. The touch
 * dispatcher calls beginDragging, dragBy and endDragging in that order. dragStart_ holds the
 * offset the drag began at, and the run loop stays in the tracking mode while it is set. Settling
 * and animated moves go through animateTo, which stores an Animation and schedules animationStep
 * every sixtieth of a second until animationDuration has passed. Every offset change passes
 * through applyOffset, which calls contentOffsetDidChange and then the delegate.
 */
#include "platform/ui/UIScrollView.h"

#include "platform/ui/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace platform {

void UIScrollViewDelegate::scrollViewDidScroll(UIScrollView&) {}

namespace {
constexpr double kStep = 1.0 / 60;

double easeOut(double t) {
    // Cubic ease-out, fast at first and slow at the end: t = 0.5 gives 0.875.
    return 1 - std::pow(1 - t, 3);
}

// Beyond an end the content follows the finger by half the excess.
double rubberBand(double offset, double maxOffset) {
    if (offset < 0)
        return offset / 2;
    if (offset > maxOffset)
        return maxOffset + (offset - maxOffset) / 2;
    return offset;
}

// The nearest offset that moves the content by whole pixels of the main screen.
double onPixelGrid(double offset) {
    const double scale = UIScreen::mainScreen().scale();
    // Adding 0.5 and then flooring rounds halves up: at scale 2, 10.3 becomes floor(21.1) / 2 =
    // 10.5.
    return std::floor(offset * scale + 0.5) / scale;
}
} // namespace

UIScrollView::UIScrollView() : UIScrollView(CGRectZero) {}

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame) {
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView() {
    if (animation_)
        RunLoop::main().cancel(animation_->timer);
    // Gone in the middle of a drag: the loop must not stay in the tracking mode.
    if (dragStart_)
        RunLoop::main().setCurrentMode(NSDefaultRunLoopMode);
}

void UIScrollView::setContentOffset(CGPoint offset) {
    // Stopping first keeps a running animation from overwriting this offset at its next step.
    stopAnimation();
    applyOffset(offset);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    if (animated)
        animateTo(offset);
    else
        setContentOffset(offset);
}

CGPoint UIScrollView::maxOffset() const {
    const CGSize size = bounds().size;
    // Content smaller than the bounds gives 0, never a negative maximum.
    return CGPointMake(std::max(0.0, contentSize_.width - size.width),
                       std::max(0.0, contentSize_.height - size.height));
}

bool UIScrollView::canScrollHorizontally() const {
    return scrollEnabled_ && contentSize_.width > bounds().size.width;
}

bool UIScrollView::canScrollVertically() const {
    return scrollEnabled_ && contentSize_.height > bounds().size.height;
}

void UIScrollView::applyOffset(CGPoint offset) {
    // An unchanged offset returns here, so neither the hook nor the delegate hears of it.
    if (offset == contentOffset())
        return;
    // Through the layer, keeping the frame exactly as it is and any frame animation running.
    const CGRect frame = layer()->frame();
    layer()->setBounds(CGRect{offset, frame.size});
    layer()->setFrame(frame);
    // Keeps the view alive while the hook and the delegate run, in case one of them drops the last
    // reference.
    const auto keep = weak_from_this().lock();
    contentOffsetDidChange();
    if (auto delegate = delegate_.lock())
        delegate->scrollViewDidScroll(*this);
}

double UIScrollView::pagingTarget(double startOffset, double offset, double pageLength,
                                  double maxOffset) {
    // Without a page length nothing snaps; the offset is only clamped into range.
    if (pageLength <= 0)
        return std::clamp(offset, 0.0, std::max(0.0, maxOffset));
    // With pages of 320 and a drag from 0: released at 170 it moves 0.53 pages and goes to 320; at
    // 150 it returns to 0; at -200 its target of -320 clamps to 0.
    const double startPage = std::round(startOffset / pageLength);
    const double moved = (offset - startPage * pageLength) / pageLength;
    const double page = startPage + (moved >= 0.5 ? 1 : moved <= -0.5 ? -1 : 0);
    return std::clamp(page * pageLength, 0.0, std::max(0.0, maxOffset));
}

void UIScrollView::beginDragging(Passkey<TouchDispatcher>) {
    stopAnimation();
    // dragBy measures all movement from this offset, not from its last call.
    dragStart_ = contentOffset();
    RunLoop::main().setCurrentMode(UITrackingRunLoopMode);
}

void UIScrollView::dragBy(CGPoint translation, Passkey<TouchDispatcher>) {
    if (!dragStart_)
        return;
    const CGPoint max = maxOffset();
    CGPoint offset = contentOffset();
    const auto follow = [&](double start, double moved, double limit) {
        // A positive translation lowers the offset: a start of 100 moved by 30 gives 70.
        const double target = start - moved;
        const double shown = bounces_ ? rubberBand(target, limit) : std::clamp(target, 0.0, limit);
        // Rounding never carries an offset that is in range past an end.
        const double snapped = onPixelGrid(shown);
        return shown >= 0 && shown <= limit ? std::clamp(snapped, 0.0, limit) : snapped;
    };
    // An axis the content does not overflow keeps its current offset.
    if (canScrollHorizontally())
        offset.x = follow(dragStart_->x, translation.x, max.x);
    if (canScrollVertically())
        offset.y = follow(dragStart_->y, translation.y, max.y);
    applyOffset(offset);
}

void UIScrollView::endDragging(Passkey<TouchDispatcher>) {
    if (!dragStart_)
        return;
    const CGPoint start = *dragStart_;
    // Cleared before animating, so isDragging is already false while the view settles.
    dragStart_.reset();
    RunLoop::main().setCurrentMode(NSDefaultRunLoopMode);
    const CGPoint max = maxOffset();
    const CGPoint offset = contentOffset();
    // Without paging this only pulls a bounced offset back into range; a release in range gives
    // target == offset, so nothing animates.
    CGPoint target =
        CGPointMake(std::clamp(offset.x, 0.0, max.x), std::clamp(offset.y, 0.0, max.y));
    if (pagingEnabled_) {
        const CGSize page = bounds().size;
        if (canScrollHorizontally())
            target.x = pagingTarget(start.x, offset.x, page.width, max.x);
        if (canScrollVertically())
            target.y = pagingTarget(start.y, offset.y, page.height, max.y);
    }
    if (target != offset)
        animateTo(target);
}

bool UIScrollView::scrollHorizontallyByWheel(int notches) {
    if (!canScrollHorizontally())
        return false;
    // Reported as handled, but the view does not move while a finger drags it.
    if (isDragging())
        return true;
    const double max = maxOffset().x;
    // Counting from where a running animation is heading lets quick notches add up instead of
    // restarting from the current offset.
    CGPoint target = animation_ ? animation_->to : contentOffset();
    const double page = bounds().size.width;
    if (pagingEnabled_ && page > 0) {
        // Rounds to the nearest page first: at 330 with pages of 320, one notch gives (1 + 1) *
        // 320 = 640, then clamps to the maximum.
        target.x = std::clamp((std::round(target.x / page) + notches) * page, 0.0, max);
        animateTo(target);
    } else {
        // Three notches from 100 move by 3 * 40 = 120, to 220.
        target.x = std::clamp(target.x + notches * wheelStep, 0.0, max);
        setContentOffset(target);
    }
    return true;
}

// Paging views only: slides to the nearest page when resting between pages.
void UIScrollView::settleOnPage(Passkey<TouchDispatcher>) {
    // A drag in progress is left alone, since endDragging settles it.
    if (!pagingEnabled_ || dragStart_)
        return;
    const CGSize page = bounds().size;
    const CGPoint offset = contentOffset();
    CGPoint target = offset;
    const auto nearest = [](double at, double length, double max) {
        return length > 0 ? std::clamp(std::round(at / length) * length, 0.0, std::max(0.0, max))
                          : at;
    };
    const CGPoint max = maxOffset();
    if (canScrollHorizontally())
        target.x = nearest(offset.x, page.width, max.x);
    if (canScrollVertically())
        target.y = nearest(offset.y, page.height, max.y);
    if (target != offset)
        animateTo(target);
}

void UIScrollView::animateTo(CGPoint target) {
    stopAnimation();
    // Returns when already at the target, so nothing is scheduled and applyOffset is not called.
    if (target == contentOffset())
        return;
    RunLoop& loop = RunLoop::main();
    const double now = loop.now();
    // Held weakly: a view destroyed before the timer fires is skipped.
    const RunLoop::TimerId timer = loop.schedule(now + kStep, [weak = weak_from_this()] {
        if (auto view = std::static_pointer_cast<UIScrollView>(weak.lock()))
            view->animationStep();
    });
    animation_ = Animation{contentOffset(), target, now, timer};
}

void UIScrollView::stopAnimation() {
    if (!animation_)
        return;
    RunLoop::main().cancel(animation_->timer);
    animation_.reset();
}

void UIScrollView::animationStep() {
    if (!animation_)
        return;
    RunLoop& loop = RunLoop::main();
    const double end = animation_->begin + animationDuration;
    const double now = loop.now();
    // At or past the end the offset takes the exact target, not rounded, so page targets land as
    // given.
    if (now >= end) {
        const CGPoint target = animation_->to;
        animation_.reset();
        applyOffset(target);
        return;
    }
    const double p = easeOut((now - animation_->begin) / animationDuration);
    const CGPoint from = animation_->from;
    const CGPoint to = animation_->to;
    // Scheduled before the offset is applied, so a hook or delegate that stops the animation
    // cancels this new timer. Capping at end makes the last step fire at the exact end time.
    animation_->timer = loop.schedule(std::min(now + kStep, end), [weak = weak_from_this()] {
        if (auto view = std::static_pointer_cast<UIScrollView>(weak.lock()))
            view->animationStep();
    });
    const auto along = [p](double a, double b) {
        if (a == b)
            return b;
        // Pixel rounding could overshoot an endpoint; clamping between from and to keeps each step
        // on the path.
        return std::clamp(onPixelGrid(a + (b - a) * p), std::min(a, b), std::max(a, b));
    };
    applyOffset(CGPointMake(along(from.x, to.x), along(from.y, to.y)));
}

} // namespace platform
