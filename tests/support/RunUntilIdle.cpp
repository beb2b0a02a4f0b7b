#include "tests/support/RunUntilIdle.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace testsupport {

bool runUntilIdle(double safetySeconds) {
    using namespace platform;
    auto& loop = RunLoop::main();
    return loop.runUntil(
        [&] {
            // A transfer queues its completion before it stops counting, and background
            // work its result before the queue is idle; so once both are quiet, the main
            // queue holds whatever is still to come.
            if (NSURLSession::sharedSession().runningTransfers() > 0)
                return false;
            BackgroundQueue::shared().waitUntilIdle();
            return !loop.hasPostedTasks();
        },
        safetySeconds);
}

bool waitFor(const std::function<bool()>& done, double safetySeconds, std::source_location caller) {
    if (platform::RunLoop::main().runUntil(done, safetySeconds))
        return true;
    ADD_FAILURE_AT(caller.file_name(), static_cast<int>(caller.line()))
        << "what was waited for did not come within " << safetySeconds << " s";
    return false;
}

} // namespace testsupport
