/*
 * Keeps the control's target list and turns touches into highlight changes and actions. Touches
 * that begin, move, end or are cancelled set the highlight. A touch that ends inside the bounds,
 * grown by touchSlop, sends touch up inside to each matching target in the order the targets were
 * added. The highlight and selection setters call stateDidChange only when the value really
 * changes.
 */
#include "platform/ui/UIControl.h"

#include "platform/ui/UITouch.h"

namespace platform {

UIControl::UIControl() : UIControl(CGRectZero) {}

UIControl::UIControl(const CGRect& frame) : UIView(frame) {}

void UIControl::addTarget(Action action, UIControlEvents events) {
    // An empty action or an empty event mask is dropped, so every stored target can be called and
    // can match some event.
    if (action && events != 0)
        targets_.push_back({std::move(action), events});
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
    // The actions may pop the screen that holds this control, or add targets.
    const auto keep = weak_from_this().lock();
    // Looping over a copy stays valid when an action adds a target; such a target fires only from
    // the next send on.
    const auto targets = targets_;
    for (const Target& target : targets)
        if ((target.events & events) != 0)
            target.action(*this);
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    stateDidChange();
}

UIControlState UIControl::state() const {
    return (highlighted_ ? UIControlStateHighlighted : 0) |
           (selected_ ? UIControlStateSelected : 0);
}

bool UIControl::isTouchInside(const UITouch& touch) const {
    // A negative inset grows the rectangle: 100x40 bounds with a slop of 20 accept points in (-20,
    // -20, 140x80).
    return CGRectContainsPoint(CGRectInset(bounds(), -touchSlop, -touchSlop),
                               touch.locationInView(this));
}

void UIControl::touchesBegan(const UITouch&) {
    setHighlighted(true);
}

void UIControl::touchesMoved(const UITouch& touch) {
    setHighlighted(isTouchInside(touch));
}

void UIControl::touchesEnded(const UITouch& touch) {
    // The highlight is cleared before any action runs, so the actions see the control
    // unhighlighted.
    setHighlighted(false);
    if (isTouchInside(touch))
        sendActionsForControlEvents(UIControlEventTouchUpInside);
}

void UIControl::touchesCancelled(const UITouch&) {
    setHighlighted(false);
}

} // namespace platform
