#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

using UIControlState = unsigned;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;

using UIControlEvents = unsigned;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;

// A view that turns touches into actions. It keeps a touch to itself (no tap recogniser
// of a view around it gets it), is highlighted while the finger is down over it, and
// sends touch up inside when the finger is lifted over its bounds grown by touchSlop
// points on each side. A touch taken by a scroll view is cancelled and sends nothing.
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl& sender)>;
    static constexpr double touchSlop = 20;

    UIControl();
    explicit UIControl(const CGRect& frame);

    // Actions run in the order they were added.
    void addTarget(Action action, UIControlEvents events);
    // The action runs on `target` while it lives; once it is gone the event does nothing.
    // `action` takes no argument or the sender (a pointer to this control's class).
    template <typename Target, typename T>
    void addTarget(const std::shared_ptr<Target>& target, void (T::*action)(),
                   UIControlEvents events) {
        addTarget(
            [weak = std::weak_ptr<Target>(target), action](UIControl&) {
                if (auto strong = weak.lock())
                    if (auto* object = dynamic_cast<T*>(strong.get()))
                        (object->*action)();
            },
            events);
    }
    template <typename Target, typename T, typename Sender>
    void addTarget(const std::shared_ptr<Target>& target, void (T::*action)(Sender*),
                   UIControlEvents events) {
        addTarget(
            [weak = std::weak_ptr<Target>(target), action](UIControl& sender) {
                if (auto strong = weak.lock())
                    if (auto* object = dynamic_cast<T*>(strong.get()))
                        (object->*action)(dynamic_cast<Sender*>(&sender));
            },
            events);
    }
    void sendActionsForControlEvents(UIControlEvents events);

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    UIControlState state() const;

    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

protected:
    // Highlight or selection changed: what is shown may change.
    virtual void stateDidChange() {}
    bool isTouchInside(const UITouch& touch) const;

private:
    struct Target {
        Action action;
        UIControlEvents events;
    };

    std::vector<Target> targets_;
    bool highlighted_ = false;
    bool selected_ = false;
};

} // namespace platform
