#pragma once

namespace platform {

// What runs the application once it has launched. This one is headless: the main run
// loop alone, until RunLoop::main().stop(). The desktop backend adds a window and input.
class UIApplicationBackend {
public:
    virtual ~UIApplicationBackend() = default;
    // The program's exit status.
    virtual int run();
};

} // namespace platform
