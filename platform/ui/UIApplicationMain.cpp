/*
 * Launches the app in order: it makes the delegate by class name, opens the backend, sets the
 * delegate, and tells it of launch and activation. It then runs the backend until it returns and
 * waits for pending file writes before handing back the backend's status.
 */
#include "platform/ui/UIApplicationMain.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationBackend.h"
#include "platform/ui/UIApplicationDelegate.h"

namespace platform {

int UIApplicationMain(int, char*[], const std::string& delegateClassName) {
    auto delegate = NSClassRegistry<UIApplicationDelegate>::make(delegateClassName);
    if (!delegate) {
        NSLog("UIApplicationMain: no class named " + delegateClassName);
        return 1;
    }
    UIApplication& application = UIApplication::sharedApplication();
    // Opened before the delegate is set, so a backend that cannot open leaves no delegate
    // installed and nothing launched.
    if (!application.backend().open())
        return 1;
    application.setDelegate(delegate);
    // The launch options are always an empty JSON object.
    delegate->didFinishLaunchingWithOptions(application, nlohmann::json::object());
    delegate->applicationDidBecomeActive(application);
    const int status = application.backend().run();
    // Settings saved off the main thread reach the disk before the program ends.
    AtomicFileWriter::waitForAll();
    return status;
}

} // namespace platform
