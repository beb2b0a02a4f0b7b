#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace platform {

class UIApplication;

// Told of the application's events; every event does nothing unless the app's delegate
// says otherwise.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(UIApplication& application,
                                               const nlohmann::json& launchOptions);
    virtual void applicationWillResignActive(UIApplication& application);
    virtual void applicationDidEnterBackground(UIApplication& application);
    virtual void applicationWillEnterForeground(UIApplication& application);
    virtual void applicationDidBecomeActive(UIApplication& application);
    virtual void applicationWillTerminate(UIApplication& application);
    // An address handed to the app by another app; true when the app took it.
    virtual bool openURL(UIApplication& application, const std::string& url,
                         const std::string& sourceApplication, const nlohmann::json& annotation);
};

} // namespace platform
