#pragma once

#include "platform/ui/Passkey.h"

#include <functional>
#include <memory>

namespace platform {

class TouchDispatcher;
class UIView;

// Calls its action when a finger goes down and up on its view (or a view inside it)
// without moving more than 10 points, unless a control under the finger takes the touch
// or a scroll view starts dragging. The recognised touch is cancelled for the view that
// was hit. Of several recognisers under the finger, the one nearest the hit view wins.
class UITapGestureRecognizer {
public:
    using Action = std::function<void(UITapGestureRecognizer&)>;

    explicit UITapGestureRecognizer(Action action);
    // The action runs on `target` while it lives; once it is gone a tap does nothing.
    template <typename Target, typename T>
    static std::shared_ptr<UITapGestureRecognizer>
    initWithTarget(const std::shared_ptr<Target>& target, void (T::*action)()) {
        return std::make_shared<UITapGestureRecognizer>(
            [weak = std::weak_ptr<Target>(target), action](UITapGestureRecognizer&) {
                if (auto strong = weak.lock())
                    if (auto* object = dynamic_cast<T*>(strong.get()))
                        (object->*action)();
            });
    }

    // The view that it was added to; null when none.
    UIView* view() const { return view_; }
    // Set by the view as it takes the recogniser, cleared as it goes.
    void setView(UIView* view, Passkey<UIView>) { view_ = view; }
    // The touch dispatcher has recognised a tap: runs the action.
    void recognize(Passkey<TouchDispatcher>);

private:
    Action action_;
    UIView* view_ = nullptr;
};

} // namespace platform
