#pragma once

#include "platform/components/Reachability.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIWindow.h"

#include <memory>

// The application's delegate: configures the social client, makes the window with the
// guide or the sign-in screen at the root of its navigation stack, keeps HHWebState in
// step with a reachability monitor and passes the application's events to the screens.
class AppDelegate : public platform::UIResponder,
                    public platform::UIApplicationDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // How long the launch screen stays before the first screen shows.
    static constexpr double launchHold = 1.0;

    ~AppDelegate() override;

    // Configures the social client and makes the window at once; the rest of start-up
    // (root screen, shown window, network monitor) runs launchHold seconds later on the
    // main run loop's clock; until then the launch screen shows, white. Returns true.
    bool didFinishLaunchingWithOptions(platform::UIApplication& application,
                                       const nlohmann::json& launchOptions) override;
    // The monitor's change notification: logs and sets HHWebState.
    void reachabilityChanged(const platform::NSNotification& notification);
    // With at most one screen in the stack, a sign-in screen arranges its social buttons
    // again.
    void applicationWillEnterForeground(platform::UIApplication& application) override;
    // Tells the social client, then reloads every works grid of every works screen.
    void applicationDidBecomeActive(platform::UIApplication& application) override;
    // The social client's answer to the address.
    bool openURL(platform::UIApplication& application, const std::string& url,
                 const std::string& sourceApplication, const nlohmann::json& annotation) override;

    const std::shared_ptr<platform::UIWindow>& window() const { return window_; }
    void setWindow(std::shared_ptr<platform::UIWindow> window) { window_ = std::move(window); }
    const std::shared_ptr<platform::Reachability>& ability() const { return ability_; }
    void setAbility(std::shared_ptr<platform::Reachability> ability) {
        ability_ = std::move(ability);
    }

private:
    void finishLaunching();

    std::shared_ptr<platform::UIWindow> window_;
    std::shared_ptr<platform::Reachability> ability_;
    platform::NSNotificationCenter::ObserverToken reachabilityObserver_ = 0;
};
