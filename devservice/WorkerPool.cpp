/*
 * Runs httplib's tasks on threads started only as they are needed. Tasks wait in one deque guarded
 * by a mutex. Each worker counts itself idle while it waits, takes tasks in arrival order, and
 * returns once stopping is set and the deque is empty.
 */
#include "devservice/WorkerPool.h"

#include <algorithm>

namespace devservice {

WorkerPool::WorkerPool(std::size_t maxWorkers)
    : maxWorkers_(std::max<std::size_t>(maxWorkers, 1)) {}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        // A thread is started only when the queued tasks outnumber the idle workers. For example,
        // one idle worker with two queued tasks starts a second thread. The new thread checks the
        // deque before it waits, so it needs no notify.
        if (idle_ < tasks_.size() && workers_.size() < maxWorkers_) {
            workers_.emplace_back([this] { work(); });
            return;
        }
    }
    wake_.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> ending;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The threads are swapped out under the lock so they can be joined without holding it,
        // because the workers need the lock to drain the queue.
        ending.swap(workers_);
    }
    wake_.notify_all();
    for (auto& worker : ending) {
        worker.join();
    }
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            --idle_;
            if (tasks_.empty()) {
                return; // stopping, and nothing left to run
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

} // namespace devservice
