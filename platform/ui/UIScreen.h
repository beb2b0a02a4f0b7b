#pragma once

#include "platform/graphics/CGRect.h"

namespace platform {

// The device's screen, read from the settings of the simulated device at each call.
class UIScreen {
public:
    static UIScreen& mainScreen();

    CGRect bounds() const;
    double scale() const;

private:
    UIScreen() = default;
};

} // namespace platform
