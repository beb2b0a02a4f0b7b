#pragma once

#include "platform/ui/UITouch.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class UIScrollView;
class UITapGestureRecognizer;
class UIView;
class UIWindow;

// Delivers one window's touches. A finger going down is hit-tested; the hit view gets
// the touch (and passes on what it does not handle along its superviews). Tap
// recognisers on the hit view and the views around it wait for the finger to come up
// (those outside a control under the finger are left out); scroll views around it start
// dragging once the finger has moved far enough along an axis they can scroll, which
// cancels the touch for the hit view and the tap. A new finger going down cancels one
// still down. While the application ignores interaction events, touches are dropped.
class TouchDispatcher {
public:
    static constexpr double tapMovementLimit = 10;

    explicit TouchDispatcher(UIWindow& window) : window_(window) {}

    void send(UITouchPhase phase, CGPoint point);

private:
    void begin(CGPoint point);
    void move(CGPoint point);
    void end(CGPoint point);
    void cancel(CGPoint point);
    void reset();
    static void settleStopped(const std::vector<std::weak_ptr<UIScrollView>>& stopped);

    UIWindow& window_;
    std::optional<UITouch> touch_;
    CGPoint start_;
    std::weak_ptr<UIView> hit_;
    std::vector<std::weak_ptr<UITapGestureRecognizer>> taps_;
    std::vector<std::weak_ptr<UIScrollView>> scrollViews_;
    // Paging views this touch stopped mid-slide: they settle on a page when it lifts.
    std::vector<std::weak_ptr<UIScrollView>> stopped_;
    std::weak_ptr<UIScrollView> dragging_;
    // The finger went down while events were ignored: nothing of it is delivered.
    bool dropping_ = false;
};

} // namespace platform
