/*
 * Tests a MemoryBudget whose limit is 100 bytes. Reservations that fit are admitted at once, and
 * later ones wait in arrival order even when they would fit. A request larger than the whole limit
 * gets in only when nothing else is held, and the main thread never waits. Each worker reservation
 * lives in a Reserver on its own thread. waitUntilWaiting spins on budget.waiting() so that a test
 * knows a request is queued before it checks admitted().
 */
#include "platform/foundation/MemoryBudget.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// A reservation asked for on a thread of its own (the main thread never waits), held until
// the test lets it go.
class Reserver {
public:
    // The thread blocks in reserve until it is admitted, then raises admitted_ and keeps the
    // Reservation alive until released_ is set, so the bytes go back to the budget only when the
    // lambda returns.
    Reserver(MemoryBudget& budget, std::size_t bytes)
        : thread_([this, &budget, bytes] {
              MemoryBudget::Reservation reservation = budget.reserve(bytes);
              std::unique_lock lock(mutex_);
              admitted_ = true;
              changed_.notify_all();
              changed_.wait(lock, [this] { return released_; });
          }) {}
    // Release has to come before the join, or the join would wait forever on a thread blocked on
    // released_.
    ~Reserver() {
        release();
        thread_.join();
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool admitted() {
        std::lock_guard lock(mutex_);
        return admitted_;
    }
    void waitUntilAdmitted() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return admitted_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool admitted_ = false;
    bool released_ = false;
    // Declared last because members are built in declaration order, so the mutex, condition and
    // flags exist before the thread starts using them.
    std::thread thread_;
};

// There is no notification for a request joining the queue, so this polls and yields until the
// budget reports enough waiters.
void waitUntilWaiting(MemoryBudget& budget, std::size_t count) {
    while (budget.waiting() < count)
        std::this_thread::yield();
}

TEST(MemoryBudgetTest, WhatFitsIsAdmittedAtOnceAndTheRestWaitsItsTurnInOrder) {
    MemoryBudget budget([] { return std::size_t{100}; });
    Reserver first(budget, 60);
    first.waitUntilAdmitted();
    Reserver beside(budget, 40);
    beside.waitUntilAdmitted();
    EXPECT_EQ(budget.reserved(), 100u);
    beside.release();

    // With 60 bytes held, 50 would make 110, over the limit of 100, so this becomes the first
    // waiter.
    auto over = std::make_unique<Reserver>(budget, 50);
    waitUntilWaiting(budget, 1);
    // Would fit beside the first, but comes after one that waits.
    auto small = std::make_unique<Reserver>(budget, 10);
    waitUntilWaiting(budget, 2);
    EXPECT_FALSE(over->admitted());
    EXPECT_FALSE(small->admitted());

    // With 0 held, the 50 is admitted first and then the 10 fits beside it, which gives the 60
    // checked below.
    first.release();
    over->waitUntilAdmitted();
    small->waitUntilAdmitted();
    EXPECT_EQ(budget.waiting(), 0u);
    EXPECT_EQ(budget.reserved(), 60u);
    over.reset();
    small.reset();
    EXPECT_EQ(budget.reserved(), 0u);
}

TEST(MemoryBudgetTest, MoreThanTheWholeLimitRunsAloneOnceNothingElseIsReserved) {
    MemoryBudget budget([] { return std::size_t{100}; });
    auto small = std::make_unique<Reserver>(budget, 10);
    small->waitUntilAdmitted();
    Reserver large(budget, 150);
    waitUntilWaiting(budget, 1);
    EXPECT_FALSE(large.admitted());

    // Once the 10 bytes are gone, the 150-byte request is admitted despite the limit, and while it
    // is held even a 1-byte request waits.
    small.reset();
    large.waitUntilAdmitted();
    Reserver after(budget, 1);
    waitUntilWaiting(budget, 1);
    EXPECT_FALSE(after.admitted());
    large.release();
    after.waitUntilAdmitted();
}

TEST(MemoryBudgetTest, TheMainThreadTakesItsShareAtOnceAndWorkersWaitForIt) {
    MemoryBudget budget([] { return std::size_t{100}; });
    auto worker = std::make_unique<Reserver>(budget, 100);
    worker->waitUntilAdmitted();
    // The budget now holds 150 of its 100 bytes.
    MemoryBudget::Reservation mine = budget.reserve(50); // returns although the budget is full
    EXPECT_EQ(mine.bytes(), 50u);
    EXPECT_EQ(budget.reserved(), 150u);

    worker.reset();
    // The 50 of the main thread is still held, and 50 + 60 = 110 exceeds the limit, so this
    // request waits until mine is reset.
    Reserver next(budget, 60);
    waitUntilWaiting(budget, 1);
    EXPECT_FALSE(next.admitted());
    mine.reset();
    next.waitUntilAdmitted();
    EXPECT_EQ(budget.reserved(), 60u);
}

} // namespace
} // namespace platform
