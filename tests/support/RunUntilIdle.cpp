#include "tests/support/RunUntilIdle.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"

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

} // namespace testsupport
