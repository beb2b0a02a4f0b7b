#include "platform/foundation/NSTimer.h"

#include "platform/foundation/MainThread.h"

#include <algorithm>

namespace platform {

NSTimer::NSTimer(double interval, bool repeats, Action action, RunLoopMode modes)
    : interval_(std::max(0.0001, interval)), repeats_(repeats), modes_(modes),
      action_(std::move(action)) {}

NSTimer::~NSTimer() = default;

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                 Action action, RunLoopMode modes) {
    assertMainThread("NSTimer::scheduledTimerWithTimeInterval");
    auto timer = std::make_shared<NSTimer>(interval, repeats, std::move(action), modes);
    timer->arm(RunLoop::main().now() + timer->interval_);
    return timer;
}

void NSTimer::arm(double fireTime) {
    // The pending task owns the timer: that is what keeps a scheduled timer alive.
    auto self = shared_from_this();
    auto fire = [self, fireTime] {
        self->pending_ = 0;
        if (!self->valid_)
            return;
        if (self->repeats_) {
            // Keep the cadence of the schedule rather than drifting by late runs; fires
            // missed while the loop ran in another mode are skipped, not caught up.
            double next = fireTime + self->interval_;
            const double now = RunLoop::main().now();
            while (next <= now)
                next += self->interval_;
            self->arm(next);
        } else {
            self->valid_ = false;
        }
        if (self->action_)
            self->action_(*self);
        if (!self->valid_)
            self->action_ = nullptr;
    };
    pending_ = RunLoop::main().schedule(fireTime, std::move(fire), modes_);
}

void NSTimer::invalidate() {
    assertMainThread("NSTimer::invalidate");
    if (!valid_)
        return;
    valid_ = false;
    if (pending_ != 0) {
        RunLoop::main().cancel(pending_);
        pending_ = 0;
    }
    // Drop the action after it returns: invalidate() may be called from inside it.
    RunLoop::main().post([self = shared_from_this()] { self->action_ = nullptr; });
}

void NSTimer::fire() {
    if (!valid_)
        return;
    auto self = shared_from_this();
    if (!repeats_)
        invalidate();
    auto action = action_;
    if (action)
        action(*self);
}

} // namespace platform
