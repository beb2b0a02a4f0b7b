#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

// Memory that work running at once on several threads may take together, such as picture
// decodes on the workers. Each piece of work reserves what it will take before it starts
// and gives it back when done. Any thread.
class MemoryBudget {
public:
    // The limit is asked for at each admission, so that it follows the settings.
    explicit MemoryBudget(std::function<std::size_t()> limit);

    // What a reservation holds; given back when it ends.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation();
        // Gives it back now.
        void reset();
        std::size_t bytes() const { return bytes_; }

    private:
        friend class MemoryBudget;
        Reservation(MemoryBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}
        MemoryBudget* budget_ = nullptr;
        std::size_t bytes_ = 0;
    };

    // Waits until `bytes` fit beside what is reserved; reservations are admitted in the order
    // asked for, so that a large one is not passed for ever by smaller ones. More than the
    // whole limit is admitted once nothing else is reserved, and then runs alone. On the main
    // thread it never waits: the bytes are taken at once, beyond the limit if need be, and
    // the workers wait for them instead.
    Reservation reserve(std::size_t bytes);

    std::size_t reserved();
    // Reservations waiting to be admitted.
    std::size_t waiting();

    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

private:
    void release(std::size_t bytes);

    const std::function<std::size_t()> limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t reserved_ = 0;
    std::uint64_t nextTicket_ = 0; // the next reservation asked for
    std::uint64_t serving_ = 0;    // the first one not yet admitted
};

} // namespace platform
