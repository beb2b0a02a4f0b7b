/*
 * Merges update requests into one task posted to the main run loop, which lays out and then
 * displays each of the application's windows.
 */
#include "platform/ui/UpdateCycle.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

namespace platform {

namespace {
bool& pending() {
    static bool posted = false;
    return posted;
}
} // namespace

void UpdateCycle::request() {
    assertMainThread("UpdateCycle::request");
    if (pending())
        return;
    pending() = true;
    RunLoop::main().post([] {
        // Cleared before the pass, so a request made during it posts one more pass.
        pending() = false;
        run();
    });
}

void UpdateCycle::run() {
    assertMainThread("UpdateCycle::run");
    for (const auto& window : UIApplication::sharedApplication().windows()) {
        window->layoutIfNeeded();
        window->layer()->displayIfNeeded();
    }
}

} // namespace platform
