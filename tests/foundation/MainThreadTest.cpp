#include "platform/foundation/MainThread.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace platform {
namespace {

void onAnotherThread(const std::function<void()>& call) {
    std::thread(call).join();
}

TEST(MainThreadTest, TheProcesssInitialThreadIsTheMainThreadAndAWorkerIsNot) {
    EXPECT_TRUE(isMainThread());
    bool workerIsMain = true;
    onAnotherThread([&] { workerIsMain = isMainThread(); });
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(RunLoop::main().isMainThread());
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST

// Each entry point that belongs to the main thread stops the process at once, by name,
// when a worker calls it. Posting stays open to every thread.
TEST(MainThreadDeathTest, RunLoopEntryPointsStopTheProcessWhenCalledOffTheMainThread) {
    // The child runs the test afresh instead of forking a process that has workers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RunLoop& loop = RunLoop::main();
    const struct {
        const char* entryPoint;
        std::function<void()> call;
    } cases[] = {
        {"RunLoop::schedule", [&] { loop.schedule(loop.now() + 1, [] {}); }},
        {"RunLoop::cancel", [&] { loop.cancel(1); }},
        {"RunLoop::setCurrentMode", [&] { loop.setCurrentMode(UITrackingRunLoopMode); }},
        {"RunLoop::useManualClock", [&] { loop.useManualClock(1000); }},
        {"RunLoop::useRealClock", [&] { loop.useRealClock(); }},
        {"RunLoop::advance", [&] { loop.advance(1); }},
        {"RunLoop::runPending", [&] { loop.runPending(); }},
        {"RunLoop::runUntil", [&] { loop.runUntil([] { return true; }, 1); }},
        {"RunLoop::run", [&] { loop.run([](double) {}); }},
        {"NSTimer::scheduledTimerWithTimeInterval",
         [] { NSTimer::scheduledTimerWithTimeInterval(1, false, [](NSTimer&) {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entryPoint);
        EXPECT_DEATH(onAnotherThread(c.call),
                     std::string(c.entryPoint) + " called off the main thread");
    }

    // A timer made on the main thread cannot be invalidated from a worker either.
    EXPECT_DEATH(
        {
            auto timer = NSTimer::scheduledTimerWithTimeInterval(60, false, [](NSTimer&) {});
            onAnotherThread([&] { timer->invalidate(); });
        },
        "NSTimer::invalidate called off the main thread");

    // Handing work to the main queue is what workers do; it must stay allowed.
    bool ran = false;
    onAnotherThread([&] { loop.post([&] { ran = true; }); });
    loop.runPending();
    EXPECT_TRUE(ran);
}

#endif

} // namespace
} // namespace platform
