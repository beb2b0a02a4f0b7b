/*
 * Tests the shared background queue. One test checks that work passed to async runs on another
 * thread and that its result reaches a completion on the main thread. The other checks that
 * waitUntilIdle returns only after fifty queued jobs have all run.
 */
#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace platform {
namespace {

TEST(BackgroundQueueTest, WorkRunsOffTheMainThreadAndItsResultComesBackOnIt) {
    std::thread::id workThread;
    bool resultOnMain = false;
    std::string result;
    BackgroundQueue::shared().async<std::string>(
        [&] {
            workThread = std::this_thread::get_id();
            return std::string("done");
        },
        [&](std::string value) {
            resultOnMain = RunLoop::main().isMainThread();
            result = std::move(value);
        });

    // The completion arrives through the main run loop, so the test runs that loop until the
    // result is set and fails after five seconds.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !result.empty(); }, 5.0));
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_TRUE(resultOnMain);
    EXPECT_EQ(result, "done");
}

TEST(BackgroundQueueTest, WaitUntilIdleReturnsAfterAllQueuedWorkRan) {
    std::atomic<int> ran{0};
    for (int i = 0; i < 50; ++i)
        BackgroundQueue::shared().async([&] { ++ran; });
    BackgroundQueue::shared().waitUntilIdle();
    EXPECT_EQ(ran.load(), 50);
}

} // namespace
} // namespace platform
