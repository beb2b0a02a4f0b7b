#pragma once

#include "platform/foundation/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

// The modes the run loop runs in, and the sets of them that a timer waits for: a timer
// fires only while the loop runs in one of its modes. Scroll views run the loop in the
// tracking mode while a finger drags them, so that default-mode timers wait meanwhile.
enum RunLoopMode : unsigned {
    NSDefaultRunLoopMode = 1,
    UITrackingRunLoopMode = 2,
    NSRunLoopCommonModes = NSDefaultRunLoopMode | UITrackingRunLoopMode,
};

// The run loop of the main thread: posted tasks, timers and the clock they run on.
// Everything but post() and setWakeHandler() belongs to the main thread.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    static RunLoop& main();

    // Any thread. The task runs on the main thread, after the tasks posted before it.
    void post(Task task);

    // Runs `task` once the clock reaches `fireTime` (seconds since 1970) and the loop runs
    // in one of `modes`; a timer due in another mode waits until the loop returns to one
    // of its own. Timers due at the same time run in the order they were scheduled.
    // Posted tasks run in every mode.
    TimerId schedule(double fireTime, Task task, RunLoopMode modes = NSRunLoopCommonModes);
    void cancel(TimerId id);

    // NSDefaultRunLoopMode or UITrackingRunLoopMode.
    RunLoopMode currentMode() const { return mode_; }
    void setCurrentMode(RunLoopMode mode);

    double now() const { return clock_->now(); }
    const Clock& clock() const { return *clock_; }

    // Tests: the clock stands still at `start` until advance() moves it. Pending timers
    // are dropped and the loop returns to the default mode, so that nothing of an earlier
    // test reaches the next one.
    ManualClock& useManualClock(double start);
    void useRealClock();
    bool isManual() const { return manual_ != nullptr; }

    // Manual clock only: moves time forward by `seconds`, running due timers and posted
    // tasks in time order.
    void advance(double seconds);

    // Runs the posted tasks and the timers that are due now, once.
    void runPending();
    // Waits (really) until `done()` holds or `timeoutSeconds` pass, running posted tasks
    // and due timers meanwhile. For waiting on work of other threads, such as transfers.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Runs until stop(), sleeping while nothing is due: in waitForWork, or in `wait`, which
    // gets the seconds until the next timer (infinity when none or on a manual clock) and
    // may return early, as a window backend does on input.
    void run();
    void run(const std::function<void(double seconds)>& wait);
    void stop();

    // Seconds until the earliest timer of the current mode is due; infinity when there is
    // none.
    double timeUntilNextTimer() const;
    // Called from post() (any thread) so that a loop sleeping elsewhere can wake up.
    void setWakeHandler(std::function<void()> wake);
    // Blocks the main thread until a task is posted or `seconds` pass.
    void waitForWork(double seconds);
    // Any thread. Whether posted tasks wait to run.
    bool hasPostedTasks();

    // The process's initial thread (MainThread.h). The entry points that belong to the
    // main thread stop a debug build when called from another.
    bool isMainThread() const;

private:
    RunLoop();
    bool runPostedTasks();
    bool runOneDueTimer(double upTo);
    void dropTimers();

    struct Timer {
        Task task;
        RunLoopMode modes;
    };

    std::unique_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;

    std::mutex mutex_; // guards posted_ and wake_
    std::condition_variable posted_cv_;
    std::deque<Task> posted_;
    std::function<void()> wake_;

    // Ordered by (fire time, schedule order).
    std::map<std::pair<double, TimerId>, Timer> timers_;
    std::map<TimerId, double> timerTimes_;
    TimerId nextTimer_ = 1;
    RunLoopMode mode_ = NSDefaultRunLoopMode;
    std::atomic<bool> stopped_{false};
};

} // namespace platform
