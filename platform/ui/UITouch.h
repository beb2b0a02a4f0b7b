#pragma once

#include "platform/graphics/CGPoint.h"

#include <memory>

namespace platform {

class UIView;

enum UITouchPhase {
    UITouchPhaseBegan,
    UITouchPhaseMoved,
    UITouchPhaseEnded,
    UITouchPhaseCancelled,
};

// One finger on the screen: where it is now, where it went down, and the view that was
// hit when it went down (which keeps getting it wherever the finger goes).
class UITouch {
public:
    UITouch(std::weak_ptr<UIView> view, CGPoint windowPoint);

    UITouchPhase phase() const { return phase_; }
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    // In `view`'s coordinates; null: the window's.
    CGPoint locationInView(const UIView* view) const;
    CGPoint startLocationInView(const UIView* view) const;

    void moveTo(UITouchPhase phase, CGPoint windowPoint);

private:
    std::weak_ptr<UIView> view_;
    UITouchPhase phase_ = UITouchPhaseBegan;
    CGPoint start_;
    CGPoint location_;
};

} // namespace platform
