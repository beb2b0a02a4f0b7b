#include "app/AppDelegate.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplicationMain.h"

int main(int argc, char* argv[]) {
    // Registered from code that runs: an unreferenced registration could be dropped by
    // the linker.
    platform::NSClassRegistry<platform::UIApplicationDelegate>::registerClass<AppDelegate>(
        "AppDelegate");
    return platform::UIApplicationMain(argc, argv, "AppDelegate");
}
