/*
 * Runs the main run loop until it stops, then returns status 0.
 */
#include "platform/ui/UIApplicationBackend.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

int UIApplicationBackend::run() {
    RunLoop::main().run();
    return 0;
}

} // namespace platform
