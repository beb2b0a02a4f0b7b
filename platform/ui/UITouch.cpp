/*
 * Keeps a touch's start point and current point in window coordinates and converts either one into
 * a given view's coordinates when asked, using that view's convertPointFromView with a null source
 * view.
 */
#include "platform/ui/UITouch.h"

#include "platform/ui/UIView.h"

namespace platform {

UITouch::UITouch(std::weak_ptr<UIView> view, CGPoint windowPoint)
    : view_(std::move(view)), start_(windowPoint), location_(windowPoint) {}

CGPoint UITouch::locationInView(const UIView* view) const {
    return view != nullptr ? view->convertPointFromView(location_, nullptr) : location_;
}

CGPoint UITouch::startLocationInView(const UIView* view) const {
    return view != nullptr ? view->convertPointFromView(start_, nullptr) : start_;
}

void UITouch::moveTo(UITouchPhase phase, CGPoint windowPoint) {
    phase_ = phase;
    location_ = windowPoint;
}

} // namespace platform
