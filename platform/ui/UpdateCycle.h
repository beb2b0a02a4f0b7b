#pragma once

namespace platform {

// The pass that brings the windows up to date before they are shown: layout (constraints
// and layoutSubviews), then the display of layers that asked for it. One pass is posted
// to the main run loop when something asks for it; rendering runs it first as well.
class UpdateCycle {
public:
    static void request();
    static void run();
};

} // namespace platform
