/*
 * Posted tasks wait in a deque guarded by mutex_, which any thread appends to; timers belong to
 * the main thread and sit in a map ordered by (fire time, id), with a second map from id to fire
 * time so cancel can rebuild the key. runPending, advance and runUntil first drain posted tasks,
 * then run due timers one at a time, draining posted tasks again after each one so that work a
 * timer posts runs before the next timer. run and runUntil sleep on posted_cv_ between rounds, and
 * switching clocks drops every timer.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/MainThread.h"

#include <chrono>
#include <cmath>

namespace platform {

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : clock_(std::make_unique<RealClock>()) {}

bool RunLoop::isMainThread() const {
    return platform::isMainThread();
}

void RunLoop::post(Task task) {
    std::function<void()> wake;
    {
        // The handler is copied under the lock but called after it is released, so a handler that
        // posts again does not block on mutex_.
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
        wake = wake_;
    }
    posted_cv_.notify_all();
    if (wake)
        wake();
}

RunLoop::TimerId RunLoop::schedule(double fireTime, Task task, RunLoopMode modes) {
    assertMainThread("RunLoop::schedule");
    // Ids count up from 1 and are never reused; as the second half of the key they make timers
    // with equal fire times run in schedule order.
    TimerId id = nextTimer_++;
    timers_.emplace(std::make_pair(fireTime, id), Timer{std::move(task), modes});
    timerTimes_.emplace(id, fireTime);
    return id;
}

void RunLoop::cancel(TimerId id) {
    assertMainThread("RunLoop::cancel");
    // An id that already fired or was cancelled is no longer in timerTimes_, so cancelling it does
    // nothing.
    auto it = timerTimes_.find(id);
    if (it == timerTimes_.end())
        return;
    timers_.erase(std::make_pair(it->second, id));
    timerTimes_.erase(it);
}

void RunLoop::setCurrentMode(RunLoopMode mode) {
    assertMainThread("RunLoop::setCurrentMode");
    // Any value other than the tracking mode, the common set included, becomes the default mode,
    // so mode_ is always one single mode.
    mode_ = mode == UITrackingRunLoopMode ? UITrackingRunLoopMode : NSDefaultRunLoopMode;
}

void RunLoop::dropTimers() {
    timers_.clear();
    timerTimes_.clear();
    mode_ = NSDefaultRunLoopMode;
}

ManualClock& RunLoop::useManualClock(double start) {
    assertMainThread("RunLoop::useManualClock");
    auto clock = std::make_unique<ManualClock>(start);
    // manual_ is taken before the unique_ptr moves into clock_, which then owns the object manual_
    // points to.
    manual_ = clock.get();
    clock_ = std::move(clock);
    dropTimers();
    return *manual_;
}

void RunLoop::useRealClock() {
    assertMainThread("RunLoop::useRealClock");
    manual_ = nullptr;
    clock_ = std::make_unique<RealClock>();
    dropTimers();
}

bool RunLoop::runPostedTasks() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // The whole queue is swapped out under the lock and run unlocked, so a task may post; what
        // it posts waits for the next call.
        batch.swap(posted_);
    }
    for (auto& task : batch)
        task();
    return !batch.empty();
}

bool RunLoop::runOneDueTimer(double upTo) {
    // Timers of other modes stay where they are, due, until the loop returns to them.
    auto it = timers_.begin();
    // Skips due timers whose modes lack mode_; the map order means the first timer later than upTo
    // ends the search.
    while (it != timers_.end() && it->first.first <= upTo && !(it->second.modes & mode_))
        ++it;
    if (it == timers_.end() || it->first.first > upTo)
        return false;
    // The node leaves the map before its task runs, so the task may schedule or cancel timers,
    // itself included, without breaking an iterator.
    auto node = timers_.extract(it);
    timerTimes_.erase(node.key().second);
    // On a manual clock the time jumps to the timer's fire time before it runs: advance(10) from
    // 100 with a timer at 103 runs it with now() at 103. A timer overdue from before never moves
    // the clock back.
    if (manual_ && node.key().first > manual_->now())
        manual_->set(node.key().first);
    node.mapped().task();
    return true;
}

void RunLoop::advance(double seconds) {
    assertMainThread("RunLoop::advance");
    if (!manual_)
        return;
    // Negative seconds count as zero; the target is fixed first, so timers that running tasks
    // schedule inside the window also run.
    const double target = manual_->now() + std::max(0.0, seconds);
    runPostedTasks();
    while (runOneDueTimer(target))
        runPostedTasks();
    // The clock ends exactly at the target even when no timer fired there; the last drain runs
    // what the final timer posted.
    manual_->set(target);
    runPostedTasks();
}

void RunLoop::runPending() {
    assertMainThread("RunLoop::runPending");
    runPostedTasks();
    // The bound is read once, so a timer that a running task schedules for later waits for the
    // next round.
    const double upTo = now();
    while (runOneDueTimer(upTo))
        runPostedTasks();
}

double RunLoop::timeUntilNextTimer() const {
    for (const auto& [key, timer] : timers_)
        if (timer.modes & mode_)
            return std::max(0.0, key.first - now());
    return std::numeric_limits<double>::infinity();
}

void RunLoop::setWakeHandler(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void RunLoop::waitForWork(double seconds) {
    if (seconds <= 0)
        return;
    std::unique_lock lock(mutex_);
    if (!posted_.empty())
        return;
    if (std::isinf(seconds)) {
        // The predicate covers spurious wake-ups and lets stop() end an endless wait.
        posted_cv_.wait(lock, [&] { return !posted_.empty() || stopped_; });
    } else {
        posted_cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                            [&] { return !posted_.empty() || stopped_; });
    }
}

bool RunLoop::hasPostedTasks() {
    std::lock_guard lock(mutex_);
    return !posted_.empty();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    assertMainThread("RunLoop::runUntil");
    using namespace std::chrono;
    // The deadline runs on the steady clock, not the loop's clock, so a manual clock standing
    // still cannot stall the timeout.
    const auto deadline = steady_clock::now() +
                          duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    while (true) {
        runPending();
        if (done())
            return true;
        const double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        // A manual clock never makes a timer due by itself; only posted work matters then.
        double wait = manual_ ? left : std::min(left, timeUntilNextTimer());
        // Waits at most 50 ms so done() is checked again even when the state it reads changes
        // without a task being posted.
        waitForWork(std::min(wait, 0.05));
    }
}

void RunLoop::run() {
    run([this](double seconds) { waitForWork(seconds); });
}

void RunLoop::run(const std::function<void(double seconds)>& wait) {
    assertMainThread("RunLoop::run");
    // The flag is cleared on entry, so a stop() made before run() is forgotten.
    stopped_ = false;
    while (!stopped_) {
        runPending();
        // A stop() from a task run in this round ends the loop before it sleeps.
        if (stopped_)
            break;
        wait(manual_ ? std::numeric_limits<double>::infinity() : timeUntilNextTimer());
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so a waiter cannot check its predicate, miss the change and then
        // sleep through the notify.
        stopped_ = true;
    }
    posted_cv_.notify_all();
}

} // namespace platform
