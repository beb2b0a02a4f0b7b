#pragma once

#include "app/AppDelegate.h"
#include "app/LoginController.h"
#include "app/XHUserInfoModel.h"
#include "devservice/DevService.h"
#include "platform/components/Reachability.h"
#include "platform/components/SocialClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationMain.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIAlertView.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/HHAlertLable.h"
#include "service/HHWebState.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/RunUntilIdle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using testsupport::waitFor;

// The app run headless against the stand-in service: launched as its entry point
// launches it, the network monitor fed from a status the test sets, the simulated
// social client fresh, the log captured.
class ShellFixture : public HeadlessTest {
protected:
    // What the network monitor reports; read on the monitor's threads.
    inline static std::atomic<platform::NetworkStatus> networkStatus{
        platform::NetworkStatus::ReachableViaWiFi};

    void SetUp() override {
        HeadlessTest::SetUp();
        // The works service checks request time stamps against its own clock.
        platform::RunLoop::main().useManualClock(platform::RealClock().now());
        ASSERT_NE(service_.start(0), 0);
        auto& s = config::settings();
        for (std::string* address : {&s.worksBaseUrl, &s.statsBaseUrl, &s.imageHost})
            *address = service_.baseUrl();
        s.homePageUrl = service_.baseUrl() + "/";
        settings().changePlatform([this](auto& p) {
            p.socialAvatarUrl = service_.baseUrl() + "/images/avatar.png";
            p.installedSocialApps = {1, 2, 3};
        });

        networkStatus = platform::NetworkStatus::ReachableViaWiFi;
        platform::Reachability::setStatusSource(
            [](const std::string&) { return networkStatus.load(); });
        HHWebState::webState().setType(0);
        platform::SocialClient::shared().reset();
        resetUser();
        platform::setLogSink([this](std::string_view line) {
            std::lock_guard lock(logMutex_);
            log_.emplace_back(line);
        });
        platform::UIApplication::sharedApplication().setBackend(
            std::make_shared<ReturningBackend>());
    }

    void TearDown() override {
        platform::setLogSink({});
        platform::UIApplication::sharedApplication().setBackend(nullptr);
        HeadlessTest::TearDown();
        service_.stop();
        platform::Reachability::setStatusSource({});
        platform::SocialClient::shared().reset();
        HHWebState::webState().setType(0);
        resetUser();
    }

    // Starts the app by the delegate's class name, as main() does, and waits out the
    // launch hold.
    void launch() {
        platform::NSClassRegistry<platform::UIApplicationDelegate>::registerClass<AppDelegate>(
            "AppDelegate");
        char name[] = "tovira";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(platform::UIApplicationMain(1, argv, "AppDelegate"), 0);
        advance(AppDelegate::launchHold);
    }
    // Ends the running app and starts it again in the same folders.
    void relaunch() {
        platform::UIApplication::sharedApplication().setDelegate(nullptr);
        runPending();
        launch();
    }
    // Launches at the sign-in screen, as every launch after the first does.
    void launchSignedOut() {
        platform::NSUserDefaults::standardUserDefaults().setObject("once", "once");
        launch();
    }

    std::shared_ptr<AppDelegate> delegate() const {
        return std::dynamic_pointer_cast<AppDelegate>(
            platform::UIApplication::sharedApplication().delegate());
    }
    std::shared_ptr<platform::UINavigationController> stack() const {
        const auto app = delegate();
        return app && app->window() ? std::dynamic_pointer_cast<platform::UINavigationController>(
                                          app->window()->rootViewController())
                                    : nullptr;
    }
    std::size_t depth() const { return stack() ? stack()->viewControllers().size() : 0; }
    template <typename Screen> std::shared_ptr<Screen> top() const {
        return stack() ? std::dynamic_pointer_cast<Screen>(stack()->topViewController()) : nullptr;
    }
    // The lowest sign-in screen in the stack.
    std::shared_ptr<LoginController> signInScreen() const {
        if (stack())
            for (const auto& screen : stack()->viewControllers())
                if (auto login = std::dynamic_pointer_cast<LoginController>(screen))
                    return login;
        return nullptr;
    }

    // The alert shown over the key window; null when none.
    std::shared_ptr<platform::UIAlertView> shownAlert() const {
        const auto key = platform::UIApplication::sharedApplication().keyWindow();
        if (key)
            for (const auto& view : key->subviews())
                if (auto alert = std::dynamic_pointer_cast<platform::UIAlertView>(view))
                    return alert;
        return nullptr;
    }
    std::string toastText() const {
        for (const auto& window : platform::UIApplication::sharedApplication().windows())
            for (const auto& view : window->subviews())
                if (auto toast = std::dynamic_pointer_cast<HHAlertLable>(view))
                    return toast->title();
        return "";
    }

    // Lets transitions and animations run to their end.
    void settle() { advance(1.0); }

    // The stand-in's requests to `path`.
    std::vector<devservice::RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : service_.requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    devservice::DevService service_;

private:
    class ReturningBackend : public platform::UIApplicationBackend {
    public:
        int run() override { return 0; }
    };

    static void resetUser() {
        auto& user = XHUserInfoModel::sharedUser();
        user.setIsAvatar(false);
        user.setUserName(std::nullopt);
        user.setUserAvatar(nullptr);
        user.setAvatarUrl(std::nullopt);
        user.setHaha({});
    }

    std::mutex logMutex_;
    std::vector<std::string> log_;
};
