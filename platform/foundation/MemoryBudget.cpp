/*
 * Keeps a count of bytes reserved against a limit that limit_ reports afresh at each check, and
 * hands back a Reservation whose destruction, reset or move-assignment returns the bytes. Worker
 * threads wait their turn in ticket order until their request fits; the main thread takes its
 * bytes at once, even past the limit.
 */
#include "platform/foundation/MemoryBudget.h"

#include "platform/foundation/MainThread.h"

#include <utility>

namespace platform {

MemoryBudget::MemoryBudget(std::function<std::size_t()> limit) : limit_(std::move(limit)) {}

MemoryBudget::Reservation MemoryBudget::reserve(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    if (isMainThread()) {
        // A frame must not wait for a worker's decode.
        reserved_ += bytes;
        return Reservation(this, bytes);
    }
    // Tickets keep the order of arrival: a large request at the front is not overtaken by smaller
    // ones behind it.
    const std::uint64_t ticket = nextTicket_++;
    changed_.wait(lock, [&] {
        // With a limit of 100 and 60 reserved, a request for 50 waits; a request for 150 passes
        // once nothing is reserved, alone.
        return ticket == serving_ && (reserved_ == 0 || reserved_ + bytes <= limit_());
    });
    ++serving_;
    reserved_ += bytes;
    // The next in line may fit too.
    changed_.notify_all();
    return Reservation(this, bytes);
}

std::size_t MemoryBudget::reserved() {
    std::lock_guard lock(mutex_);
    return reserved_;
}

std::size_t MemoryBudget::waiting() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(nextTicket_ - serving_);
}

void MemoryBudget::release(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        reserved_ -= bytes;
    }
    // Waiters recheck their turn and the new total after the lock is released.
    changed_.notify_all();
}

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        reset();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Reservation::~Reservation() {
    reset();
}

void MemoryBudget::Reservation::reset() {
    if (budget_)
        budget_->release(bytes_);
    budget_ = nullptr;
    bytes_ = 0;
}

} // namespace platform
