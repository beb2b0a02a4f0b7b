#pragma once

namespace platform {

// Where the run loop reads the time: seconds since 1970-01-01 00:00:00 UTC.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class RealClock final : public Clock {
public:
    double now() const override;
};

// A clock that moves only when told to; tests drive it through RunLoop::advance.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start) : now_(start) {}
    double now() const override { return now_; }
    void set(double t) { now_ = t; }

private:
    double now_;
};

} // namespace platform
