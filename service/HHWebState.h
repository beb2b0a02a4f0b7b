#pragma once

#include <cstdint>

// Whether the network can be reached, as the reachability monitor last reported it.
// Requests to the services are not sent while it says no.
class HHWebState {
public:
    static HHWebState& webState();

    // 0: reachable (also before the first report); 1: not reachable.
    std::int32_t type() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }

private:
    HHWebState() = default;
    std::int32_t type_ = 0;
};
