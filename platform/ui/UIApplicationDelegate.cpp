/*
 * The default delegate's events: launching reports success, openURL declines the address, and each
 * other event does nothing.
 */
#include "platform/ui/UIApplicationDelegate.h"

namespace platform {

bool UIApplicationDelegate::didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json&) {
    return true;
}
void UIApplicationDelegate::applicationWillResignActive(UIApplication&) {}
void UIApplicationDelegate::applicationDidEnterBackground(UIApplication&) {}
void UIApplicationDelegate::applicationWillEnterForeground(UIApplication&) {}
void UIApplicationDelegate::applicationDidBecomeActive(UIApplication&) {}
void UIApplicationDelegate::applicationWillTerminate(UIApplication&) {}
// False tells the caller the address was not taken.
bool UIApplicationDelegate::openURL(UIApplication&, const std::string&, const std::string&,
                                    const nlohmann::json&) {
    return false;
}

} // namespace platform
