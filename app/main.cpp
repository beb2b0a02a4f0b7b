#include "app/AppDelegate.h"
#include "app/PlatformSettingsFromConfig.h"
#include "config/Settings.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplicationMain.h"

int main(int argc, char* argv[]) {
    // Before anything of the platform runs: no worker thread reads them yet.
    platform::setPlatformSettings(platformSettingsFromConfig(config::settings()));
    // Registered from code that runs: an unreferenced registration could be dropped by
    // the linker.
    platform::NSClassRegistry<platform::UIApplicationDelegate>::registerClass<AppDelegate>(
        "AppDelegate");
    return platform::UIApplicationMain(argc, argv, "AppDelegate");
}
