#pragma once

#include "platform/foundation/BackgroundQueue.h"

#include <future>

namespace testsupport {

// Keeps every worker of the background queue busy until released (at the latest when it
// ends), so that work queued meanwhile waits and the test decides when it runs.
class HeldWorkers {
public:
    HeldWorkers() {
        // The shared queue has at most four workers.
        for (int i = 0; i < 4; ++i)
            platform::BackgroundQueue::shared().async([gate = gate_] { gate.wait(); });
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release() {
        if (!released_)
            release_.set_value();
        released_ = true;
    }

private:
    std::promise<void> release_;
    std::shared_future<void> gate_ = release_.get_future().share();
    bool released_ = false;
};

} // namespace testsupport
