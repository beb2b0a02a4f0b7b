#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// Work that can take longer than a frame (reading a large answer, decoding a picture)
// runs here, on worker threads, and hands its result back to the main queue.
class BackgroundQueue {
public:
    using Work = std::function<void()>;

    static BackgroundQueue& shared();

    // Any thread. Runs `work` on a worker thread, in no set order with other work.
    void async(Work work);

    // Any thread. Runs `work` on a worker thread, then `done` with its result on the
    // main thread (through the main run loop's queue).
    template <class Result>
    void async(std::function<Result()> work, std::function<void(Result)> done);

    // Blocks until no work is queued or running. Results already handed to the main
    // queue still wait there for the run loop.
    void waitUntilIdle();

    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

private:
    explicit BackgroundQueue(std::size_t workers);
    static void postToMain(Work task);
    void workerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Work> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

template <class Result>
void BackgroundQueue::async(std::function<Result()> work, std::function<void(Result)> done) {
    async([work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        postToMain([done = std::move(done), result] { done(std::move(*result)); });
    });
}

} // namespace platform
