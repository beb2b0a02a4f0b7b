/*
 * Runs queued work on a fixed pool of worker threads and hands results to the main run loop.
 * Workers sleep on wake_ until work arrives or the queue stops, run the front item with the mutex
 * released, and count it in running_ so waitUntilIdle can see when nothing is queued or running.
 */
#include "platform/foundation/BackgroundQueue.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace platform {

BackgroundQueue& BackgroundQueue::shared() {
    // The main run loop is made first so that it outlives the workers posting to it.
    RunLoop::main();
    // hardware_concurrency can report 0; the clamp still gives one worker, and 16 cores give 8,
    // capped at 4.
    static BackgroundQueue queue(
        std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4));
    return queue;
}

BackgroundQueue::BackgroundQueue(std::size_t workers) {
    for (std::size_t i = 0; i < workers; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

BackgroundQueue::~BackgroundQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Unstarted work is dropped; items already running finish before the joins return.
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void BackgroundQueue::async(Work work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void BackgroundQueue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void BackgroundQueue::postToMain(Work task) {
    RunLoop::main().post(std::move(task));
}

void BackgroundQueue::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        Work work = std::move(queue_.front());
        queue_.pop_front();
        // Counted before unlocking, so waitUntilIdle never sees an empty queue with nothing
        // running while this item runs.
        ++running_;
        lock.unlock();
        work();
        work = nullptr; // captured state is released off the main thread too
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0)
            idle_.notify_all();
    }
}

} // namespace platform
