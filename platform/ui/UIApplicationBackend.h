#pragma once

namespace platform {

// What runs the application once it has launched. This one is headless: the main run
// loop alone, until RunLoop::main().stop(). The desktop backend adds a window and input.
class UIApplicationBackend {
public:
    virtual ~UIApplicationBackend() = default;
    // Before the app launches, so that an app that cannot be shown does not launch (a
    // window backend opens its window here). False, once the backend has said why, ends
    // the program with status 1.
    virtual bool open() { return true; }
    // The program's exit status.
    virtual int run();
};

} // namespace platform
