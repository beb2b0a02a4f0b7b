/*
 * Turns the phases of one finger into calls on the hit view, the tap recognisers around it and the
 * scroll views above it. send first filters by the application's ignoring state, then routes to
 * begin, move, end or cancel. begin gathers the candidates, and move may hand the touch to a
 * scroll view as a drag. end and cancel copy what they need, call reset, and only then deliver.
 * Every target is held weakly, so a view that goes away while the finger is down is skipped.
 */
#include "platform/ui/TouchDispatcher.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

#include <cmath>

namespace platform {

void TouchDispatcher::send(UITouchPhase phase, CGPoint point) {
    const bool ignoring = UIApplication::sharedApplication().isIgnoringInteractionEvents();
    // Whether to drop is decided only when a finger goes down; its later phases are swallowed
    // until it ends or is cancelled, even if ignoring stops meanwhile.
    if (phase == UITouchPhaseBegan) {
        dropping_ = ignoring;
        if (ignoring) {
            // A finger still down from before ignoring began is cancelled here.
            cancel(point);
            return;
        }
    } else if (dropping_) {
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
            dropping_ = false;
        return;
    } else if (ignoring) {
        // Ignoring began while this finger was down: it is cancelled once, and later phases find
        // no touch_ and do nothing.
        cancel(point);
        return;
    }
    switch (phase) {
    case UITouchPhaseBegan:
        begin(point);
        break;
    case UITouchPhaseMoved:
        move(point);
        break;
    case UITouchPhaseEnded:
        end(point);
        break;
    case UITouchPhaseCancelled:
        cancel(point);
        break;
    }
}

// Clears the per-touch state except start_ and dropping_, so a touch sent from inside a delivered
// action starts from nothing.
void TouchDispatcher::reset() {
    touch_.reset();
    hit_.reset();
    taps_.clear();
    scrollViews_.clear();
    stopped_.clear();
    dragging_.reset();
}

// Paging views this touch stopped settle on a page; any that have gone away are skipped.
void TouchDispatcher::settleStopped(const std::vector<std::weak_ptr<UIScrollView>>& stopped) {
    for (const auto& weak : stopped)
        if (auto scrollView = weak.lock())
            scrollView->settleOnPage({});
}

void TouchDispatcher::begin(CGPoint point) {
    // The old finger is cancelled at its last location before the new one is tracked.
    if (touch_)
        cancel(touch_->locationInView(nullptr));
    auto hit = window_.hitTest(point);
    // touch_ is set even with no hit view, so that the finger's later phases still reach move and
    // end and clear the state.
    touch_.emplace(hit, point);
    start_ = point;
    hit_ = hit;
    if (!hit)
        return;

    bool insideControl = false;
    // Climbs from the hit view up to and including the first UIControl, nearest first. Recognisers
    // of views above a control are left out.
    for (UIView* view = hit.get(); view != nullptr && !insideControl;
         view = view->superview().get()) {
        for (const auto& recognizer : view->gestureRecognizers())
            taps_.push_back(recognizer);
        insideControl = dynamic_cast<UIControl*>(view) != nullptr;
    }
    // Every scroll view above the hit view is stopped and becomes a drag candidate, innermost
    // first, whether or not a control lies between.
    for (auto view = hit; view; view = view->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view)) {
            // A finger on a scrolling view stops it where it is.
            if (scrollView->isAnimating() && scrollView->isPagingEnabled())
                stopped_.push_back(scrollView);
            scrollView->stopAnimation({});
            scrollViews_.push_back(scrollView);
        }
    }
    // Delivered last, once the candidates are gathered.
    hit->touchesBegan(*touch_);
}

void TouchDispatcher::move(CGPoint point) {
    if (!touch_)
        return;
    touch_->moveTo(UITouchPhaseMoved, point);
    // The offset is measured from where the finger went down, not from the last move. Down at
    // (0,0) and now at (6,8) gives a length of 10, which is not over tapMovementLimit, so taps
    // stay.
    const CGPoint moved{point.x - start_.x, point.y - start_.y};
    // Once a scroll view drags, every later move goes to it alone, with the full offset.
    if (auto dragging = dragging_.lock()) {
        dragging->dragBy(moved, {});
        return;
    }
    if (std::hypot(moved.x, moved.y) > tapMovementLimit)
        taps_.clear();
    // The innermost scroll view that can scroll on an axis moved past dragThreshold claims the
    // drag.
    for (const auto& weak : scrollViews_) {
        auto scrollView = weak.lock();
        if (!scrollView)
            continue;
        const bool across =
            scrollView->canScrollHorizontally() && std::abs(moved.x) > UIScrollView::dragThreshold;
        const bool along =
            scrollView->canScrollVertically() && std::abs(moved.y) > UIScrollView::dragThreshold;
        if (!across && !along)
            continue;
        taps_.clear();
        // Claiming the drag cancels the hit view's touch and forgets the view, so end delivers
        // nothing to it.
        if (auto hit = hit_.lock())
            hit->touchesCancelled(*touch_);
        hit_.reset();
        dragging_ = scrollView;
        scrollView->beginDragging({});
        scrollView->dragBy(moved, {});
        return;
    }
    if (auto hit = hit_.lock())
        hit->touchesMoved(*touch_);
}

void TouchDispatcher::end(CGPoint point) {
    if (!touch_)
        return;
    touch_->moveTo(UITouchPhaseEnded, point);
    // Copied because reset empties touch_.
    UITouch touch = *touch_;
    const auto hit = hit_.lock();
    const auto dragging = dragging_.lock();
    std::shared_ptr<UITapGestureRecognizer> tap;
    // The first live recognizer still attached to a view wins, which is the innermost one.
    for (const auto& weak : taps_) {
        if (auto recognizer = weak.lock(); recognizer && recognizer->view() != nullptr) {
            tap = recognizer;
            break;
        }
    }
    const auto stopped = stopped_;
    // Cleared first: what the actions do may send touches of their own.
    reset();
    // A drag ends with endDragging alone: stopped paging views do not settle, and the hit view was
    // already cancelled.
    if (dragging) {
        dragging->endDragging({});
        return;
    }
    settleStopped(stopped);
    if (!hit)
        return;
    // A tap takes the touch: the hit view sees it cancelled rather than ended, and then the
    // recognizer fires.
    if (tap) {
        touch.moveTo(UITouchPhaseCancelled, point);
        hit->touchesCancelled(touch);
        tap->recognize({});
        return;
    }
    hit->touchesEnded(touch);
}

void TouchDispatcher::cancel(CGPoint point) {
    if (!touch_)
        return;
    touch_->moveTo(UITouchPhaseCancelled, point);
    UITouch touch = *touch_;
    const auto hit = hit_.lock();
    const auto dragging = dragging_.lock();
    const auto stopped = stopped_;
    reset();
    // Same order as end: copy, reset, then deliver. A drag is ended, otherwise the stopped paging
    // views settle.
    if (dragging)
        dragging->endDragging({});
    else
        settleStopped(stopped);
    if (hit)
        hit->touchesCancelled(touch);
}

} // namespace platform
