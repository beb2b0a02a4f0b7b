#pragma once

#include <string>

namespace platform {

// The simulated device, read from its settings at each call.
class UIDevice {
public:
    static UIDevice& currentDevice();

    // "iPhone", "iPad", ...
    std::string model() const;

private:
    UIDevice() = default;
};

} // namespace platform
