/*
 * Tests for the main run loop's timers, posted tasks and modes, and for NSTimer built on them.
 * Each fixture test puts the shared main loop on a manual clock starting at 1000 seconds, so
 * advance moves time by exact amounts and fire times compare as plain numbers. TearDown puts the
 * real clock back. Tests schedule callbacks at absolute times, post tasks and switch modes, then
 * drive the loop with advance, runPending or runUntil, recording what ran and what now() read. The
 * last test needs the real clock and so runs outside the fixture.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/NSTimer.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

class RunLoopTest : public ::testing::Test {
protected:
    // Every test starts at now() == 1000, so the times below are offsets from it: 1002 is two
    // seconds in.
    void SetUp() override { RunLoop::main().useManualClock(1000.0); }
    void TearDown() override { RunLoop::main().useRealClock(); }
    RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopTest, AdvanceRunsTimersInTimeOrderWithTheClockAtEachFireTime) {
    std::vector<std::pair<std::string, double>> seen;
    // b and c share 1002, and the expected order b then c shows equal times run in scheduling
    // order; a, scheduled after b, still runs first because its time is earlier.
    loop().schedule(1002.0, [&] { seen.emplace_back("b", loop().now()); });
    loop().schedule(1001.0, [&] { seen.emplace_back("a", loop().now()); });
    loop().schedule(1002.0, [&] { seen.emplace_back("c", loop().now()); });
    loop().schedule(1005.0, [&] { seen.emplace_back("late", loop().now()); });

    // From 1000 to 1003: the 1005 timer stays pending, and each callback sees now() at its own
    // fire time, not at the end of the advance.
    loop().advance(3.0);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("a"), 1001.0));
    EXPECT_EQ(seen[1], std::make_pair(std::string("b"), 1002.0));
    EXPECT_EQ(seen[2], std::make_pair(std::string("c"), 1002.0));
    EXPECT_DOUBLE_EQ(loop().now(), 1003.0);
}

TEST_F(RunLoopTest, TaskPostedByATimerRunsBeforeALaterTimer) {
    std::vector<std::string> seen;
    // The task is posted from inside the 1001 callback and must run before the 1002 timer, so
    // advance drains posted work between timers.
    loop().schedule(1001.0, [&] { loop().post([&] { seen.push_back("posted"); }); });
    loop().schedule(1002.0, [&] { seen.push_back("later"); });
    loop().advance(5.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"posted", "later"}));
}

TEST_F(RunLoopTest, CancelledTimerNeverRuns) {
    bool ran = false;
    // cancel takes the id that schedule returned.
    auto id = loop().schedule(1001.0, [&] { ran = true; });
    loop().cancel(id);
    loop().advance(2.0);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheMainThread) {
    bool onMain = false;
    // The worker only posts and is joined before the loop runs, so the task can run only when
    // runUntil spins the loop, and isMainThread read inside it shows which thread that was.
    std::thread worker([&] { loop().post([&] { onMain = loop().isMainThread(); }); });
    worker.join();
    // 5.0 is how long runUntil may wait for the predicate; true means it held in time.
    EXPECT_TRUE(loop().runUntil([&] { return onMain; }, 5.0));
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndIsInvalidated) {
    int fired = 0;
    // An interval of 1.0 from 1000 puts the fire at 1001, and advancing 0.99 stops just short of
    // it.
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [&](NSTimer&) { ++fired; });
    loop().advance(0.99);
    EXPECT_EQ(fired, 0);
    loop().advance(5.0);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, RepeatingTimerKeepsItsCadenceUntilInvalidated) {
    std::vector<double> times;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(2.0, true, [&](NSTimer& t) {
        times.push_back(loop().now());
        // Invalidating inside the third callback ends the repeats: fires at 1002, 1004 and 1006,
        // and none from 1008 to 1020.
        if (times.size() == 3)
            t.invalidate();
    });
    loop().advance(20.0);
    EXPECT_EQ(times, (std::vector<double>{1002.0, 1004.0, 1006.0}));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, ScheduledTimerStaysAliveWithoutAnOwner) {
    bool fired = false;
    // The returned timer is dropped at once, so only the loop's own hold keeps it alive to fire at
    // 1001.
    NSTimer::scheduledTimerWithTimeInterval(1.0, false, [&](NSTimer&) { fired = true; });
    loop().advance(1.0);
    EXPECT_TRUE(fired);
}

TEST_F(RunLoopTest, TimersFireOnlyInTheirModesAndWaitingOnesFireWhenTheModeReturns) {
    struct Case {
        const char* name;
        RunLoopMode modes;
        bool firesWhileTracking;
    };
    // RunLoopMode is tested as bits below; common includes default, and tracking lacks it.
    const Case cases[] = {
        {"default", NSDefaultRunLoopMode, false},
        {"tracking", UITrackingRunLoopMode, true},
        {"common", NSRunLoopCommonModes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> fired;
        // The clock is shared across iterations, so start moves 3 seconds later in each case.
        const double start = loop().now();
        loop().schedule(
            start + 1, [&] { fired.push_back(loop().now()); }, c.modes);
        // Each timer falls due at start + 1 while tracking and is checked again after the mode
        // returns to default.
        loop().setCurrentMode(UITrackingRunLoopMode);
        loop().advance(3);
        EXPECT_EQ(fired.size(), c.firesWhileTracking ? 1u : 0u);
        loop().setCurrentMode(NSDefaultRunLoopMode);
        loop().runPending();
        // A default timer that waited fires once, late, at start + 3 through runPending; the
        // tracking-only case already fired and must not fire again, so its count stays 1.
        if (c.modes & NSDefaultRunLoopMode) {
            ASSERT_EQ(fired.size(), 1u) << "fires once, late if it waited";
            EXPECT_EQ(fired[0], c.firesWhileTracking ? start + 1 : start + 3);
        } else {
            EXPECT_EQ(fired.size(), 1u);
        }
    }
    // The loop leaves the cases in the default mode.
    EXPECT_EQ(loop().currentMode(), NSDefaultRunLoopMode);
}

TEST_F(RunLoopTest, TrackingModeHoldsBackOnlyTheTimersWaitingForIt) {
    std::vector<std::string> seen;
    loop().schedule(
        1001, [&] { seen.push_back("default"); }, NSDefaultRunLoopMode);
    loop().schedule(1002, [&] { seen.push_back("animation step"); });
    loop().setCurrentMode(UITrackingRunLoopMode);
    // The 1001 timer is default only, while the timer scheduled without modes also runs in
    // tracking, so the loop wakes for it in 2 seconds.
    EXPECT_DOUBLE_EQ(loop().timeUntilNextTimer(), 2) << "a sleeping loop wakes for its own mode";
    loop().post([&] { seen.push_back("posted"); });
    // The posted task runs first, then the 1002 timer; the default timer stays held.
    loop().advance(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"posted", "animation step"}));
    EXPECT_EQ(loop().timeUntilNextTimer(), std::numeric_limits<double>::infinity())
        << "nothing to wake for in this mode, the overdue default timer included";
    loop().setCurrentMode(NSDefaultRunLoopMode);
    // Back in default the held timer is overdue at 1005, so there is no wait.
    EXPECT_EQ(loop().timeUntilNextTimer(), 0);

    loop().setCurrentMode(UITrackingRunLoopMode);
    // Setting a manual clock also resets the mode, which is what lets SetUp start each test in the
    // default.
    loop().useManualClock(2000);
    EXPECT_EQ(loop().currentMode(), NSDefaultRunLoopMode) << "a new test starts in the default";
}

TEST_F(RunLoopTest, RepeatingTimerSkipsTheFiresItMissedInAnotherMode) {
    std::vector<double> times;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(
        2.0, true, [&](NSTimer&) { times.push_back(loop().now()); });
    loop().advance(3);
    loop().setCurrentMode(UITrackingRunLoopMode);
    loop().advance(4.5); // 1004 and 1006 pass meanwhile
    EXPECT_EQ(times, (std::vector<double>{1002}));
    loop().setCurrentMode(NSDefaultRunLoopMode);
    // Back in default at 1007.5 the timer fires once, then keeps the grid of 2 seconds from 1000:
    // 1008 and 1010, not 1009.5.
    loop().advance(4);
    EXPECT_EQ(times, (std::vector<double>{1002, 1007.5, 1008, 1010}))
        << "one late fire, no burst, then the old cadence";
    timer->invalidate();

    times.clear();
    auto common = NSTimer::scheduledTimerWithTimeInterval(
        1.0, true, [&](NSTimer&) { times.push_back(loop().now()); }, NSRunLoopCommonModes);
    loop().setCurrentMode(UITrackingRunLoopMode);
    loop().advance(2);
    EXPECT_EQ(times, (std::vector<double>{1012.5, 1013.5})) << "common modes include tracking";
    common->invalidate();
}

TEST(RunLoopRealClock, RunUntilGivesUpAfterItsTimeout) {
    // Real clock and a predicate that never holds: runUntil returns false after 0.05 seconds.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
}

} // namespace
} // namespace platform
