#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace platform {

// A timer on the main run loop. The run loop keeps a scheduled timer alive until it is
// invalidated (or, for a one-shot timer, until it has fired), so an action that refers
// to its owner should hold it weakly. It fires only while the loop runs in one of its
// modes (by default the default mode, so not while a scroll view is dragged); a repeating
// timer that missed fires meanwhile fires once, late, and then keeps its cadence.
class NSTimer : public std::enable_shared_from_this<NSTimer> {
public:
    using Action = std::function<void(NSTimer&)>;

    static std::shared_ptr<NSTimer>
    scheduledTimerWithTimeInterval(double interval, bool repeats, Action action,
                                   RunLoopMode modes = NSDefaultRunLoopMode);
    ~NSTimer();

    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Runs the action now; a one-shot timer is invalidated by it.
    void fire();

    NSTimer(double interval, bool repeats, Action action, RunLoopMode modes = NSDefaultRunLoopMode);

private:
    void arm(double fireTime);

    double interval_;
    bool repeats_;
    RunLoopMode modes_;
    Action action_;
    bool valid_ = true;
    RunLoop::TimerId pending_ = 0;
};

} // namespace platform
