/*
 * Drives the app delegate through a launch fixture whose clock, network status and installed-apps
 * list the tests control. The tests cover the first-launch guide and the sign-in screen of the
 * next launch, the social client's configuration from the settings, the launch hold with its white
 * launch screen, the network monitor's log lines and web-state flag, the rearranging of a lone
 * sign-in screen on return to the foreground, reloads on becoming active, and the hand-off of
 * addresses.
 */
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "app/ViewController.h"
#include "tests/app/ShellFixture.h"

#include <algorithm>

using namespace platform;

namespace {

class AppDelegateTest : public ShellFixture {
protected:
    // Reads the whole log each time; a line counts wherever it appears, not only as the last one.
    bool logged(const std::string& line) {
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Signs in with the demo account and waits for the works screen's first list.
    void signIn() {
        auto login = signInScreen();
        ASSERT_TRUE(login);
        type(*login->userEmailTextField(), config::settings().demoAccount);
        type(*login->passWordTextField(), config::settings().demoPassword);
        tap(*login->loginBtton());
        waitFor([&] { return top<MySceneController>() != nullptr; });
        settle();
        // Waiting for the works list request after settling means later request counts start from
        // a loaded screen.
        waitFor([&] { return !requestsTo("/api/app/applist").empty(); });
    }
};

TEST_F(AppDelegateTest, FirstLaunchShowsTheGuideAndTheNextOneTheSignInScreen) {
    launch();
    ASSERT_EQ(depth(), 1u);
    EXPECT_TRUE(top<ViewController>());
    // The first launch stores this flag; the relaunch below then expects the sign-in screen
    // instead of the guide.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("once"), "once");
    const auto window = delegate()->window();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->backgroundColor(), UIColor::whiteColor());
    EXPECT_EQ(window->frame(), CGRectMake(0, 0, 375, 667));

    relaunch();
    ASSERT_EQ(depth(), 1u);
    EXPECT_TRUE(top<LoginController>());
}

TEST_F(AppDelegateTest, ConfiguresTheSocialClientFromTheSettings) {
    launch();
    const auto& s = config::settings();
    const auto& c = SocialClient::shared().configuration();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->appKey, s.shareAppKey);
    EXPECT_EQ(c->wechatAppId, s.wechatAppId);
    EXPECT_EQ(c->wechatAppSecret, s.wechatAppSecret);
    EXPECT_EQ(c->wechatUrl, s.homePageUrl);
    EXPECT_EQ(c->qqAppId, s.qqAppId);
    EXPECT_EQ(c->qqAppKey, s.qqAppKey);
    EXPECT_EQ(c->qqUrl, s.homePageUrl);
    EXPECT_EQ(c->weiboAppKey, s.weiboAppKey);
    EXPECT_EQ(c->weiboRedirectUrl, s.weiboRedirectUrl);
}

TEST_F(AppDelegateTest, TheFirstScreenWaitsOneSecondOnTheClock) {
    // Registering the delegate under a name lets UIApplicationMain create it from that string.
    NSClassRegistry<UIApplicationDelegate>::registerClass<AppDelegate>("AppDelegate");
    char name[] = "tovira";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(UIApplicationMain(1, argv, "AppDelegate"), 0);
    ASSERT_TRUE(delegate()->window());
    // Stopping 0.01 seconds short of launchHold checks that nothing is shown yet: no root
    // controller, no reachability object, no key window; the next 0.01 crosses the hold.
    advance(AppDelegate::launchHold - 0.01);
    EXPECT_FALSE(delegate()->window()->rootViewController());
    EXPECT_FALSE(delegate()->ability());
    EXPECT_FALSE(delegate()->window()->isKeyWindow());
    advance(0.01);
    EXPECT_TRUE(delegate()->window()->rootViewController());
    EXPECT_TRUE(delegate()->window()->isKeyWindow());
    ASSERT_TRUE(delegate()->ability());
    // The reachability object made at the end of the hold watches the host from the settings.
    EXPECT_EQ(delegate()->ability()->hostName(), config::settings().probeHost);
}

TEST_F(AppDelegateTest, TheLaunchScreenIsWhiteUntilTheWindowShows) {
    auto& application = UIApplication::sharedApplication();
    NSClassRegistry<UIApplicationDelegate>::registerClass<AppDelegate>("AppDelegate");
    char name[] = "tovira";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(UIApplicationMain(1, argv, "AppDelegate"), 0);
    EXPECT_EQ(application.launchScreenColor(), UIColor::whiteColor());
    advance(AppDelegate::launchHold - 0.01);
    EXPECT_EQ(application.launchScreenColor(), UIColor::whiteColor());
    advance(0.01);
    EXPECT_TRUE(delegate()->window()->isKeyWindow());
    EXPECT_EQ(application.launchScreenColor(), std::nullopt);
}

TEST_F(AppDelegateTest, TheNetworkFlagFollowsTheMonitor) {
    networkStatus = NetworkStatus::NotReachable;
    launchSignedOut();
    // Starting without a network must already set web-state type 1 and log its line before any
    // change is stepped.
    waitFor([] { return HHWebState::webState().type() == 1; });
    EXPECT_TRUE(logged("没网"));

    // Each change lists the line the monitor should log and the web-state type expected: 1 for no
    // network, 0 for either connection.
    const struct {
        NetworkStatus status;
        const char* line;
        int type;
    } changes[] = {
        {NetworkStatus::ReachableViaWWAN, "蜂窝网络", 0},
        {NetworkStatus::NotReachable, "没网", 1},
        {NetworkStatus::ReachableViaWiFi, "WiFi", 0},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.line);
        networkStatus = change.status;
        // Counting the lines before the check interval passes limits the search to lines logged
        // for this change.
        const auto before = logLines().size();
        advance(delegate()->ability()->checkInterval());
        waitFor([&] { return HHWebState::webState().type() == change.type; });
        const auto lines = logLines();
        const auto report =
            std::find(lines.begin() + before, lines.end(), delegate()->ability()->description());
        ASSERT_NE(report, lines.end());
        ASSERT_NE(report + 1, lines.end());
        EXPECT_EQ(report[1], change.line);
    }
}

TEST_F(AppDelegateTest, ReturningToTheForegroundRearrangesALoneSignInScreen) {
    // With only apps 1 and 2 installed, QQBtton is hidden and XLBtton carries kQQTag in its place.
    settings().changePlatform([](auto& s) { s.installedSocialApps = {1, 2}; });
    launchSignedOut();
    auto login = signInScreen();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->QQBtton()->isHidden());
    EXPECT_EQ(login->XLBtton()->tag(), LoginController::kQQTag);

    // Adding app 3 and returning to the foreground gives XLBtton back its own tag and image.
    settings().changePlatform([](auto& s) { s.installedSocialApps = {1, 2, 3}; });
    delegate()->applicationWillEnterForeground(UIApplication::sharedApplication());
    EXPECT_FALSE(login->XLBtton()->isHidden());
    EXPECT_EQ(login->XLBtton()->tag(), LoginController::kWeiboTag);
    EXPECT_EQ(login->XLBtton()->imageForState(UIControlStateNormal), UIImage::imageNamed("zl_xl"));

    signIn();
    // Once signed in, the sign-in screen is no longer alone, so clearing every app leaves its
    // buttons as they were.
    settings().changePlatform([](auto& s) { s.installedSocialApps = {}; });
    delegate()->applicationWillEnterForeground(UIApplication::sharedApplication());
    EXPECT_FALSE(login->WXBtton()->isHidden()) << "under the works screen nothing changes";
    EXPECT_FALSE(login->XLBtton()->isHidden());
}

TEST_F(AppDelegateTest, BecomingActiveReloadsTheWorksList) {
    launchSignedOut();
    // Becoming active bumps the social client's count even when signed out; signed in, it also
    // sends one more works list request.
    const int active = SocialClient::shared().becameActiveCount();
    delegate()->applicationDidBecomeActive(UIApplication::sharedApplication());
    EXPECT_EQ(SocialClient::shared().becameActiveCount(), active + 1);

    signIn();
    auto grid = top<MySceneController>()->collectionViewController();
    waitFor([&] { return grid->dataArray().has_value(); });
    const auto loads = requestsTo("/api/app/applist").size();

    delegate()->applicationDidBecomeActive(UIApplication::sharedApplication());
    waitFor([&] { return requestsTo("/api/app/applist").size() == loads + 1; });
    EXPECT_EQ(SocialClient::shared().becameActiveCount(), active + 2);
}

TEST_F(AppDelegateTest, HandsAddressesToTheSocialClient) {
    launchSignedOut();
    auto& app = UIApplication::sharedApplication();
    // Only an address with the configured app id as its scheme is claimed; an unrelated web
    // address and an empty one return false.
    const std::string wechat = config::settings().wechatAppId + "://oauth?code=1";
    EXPECT_TRUE(delegate()->openURL(app, wechat, "com.tencent.xin", nullptr));
    EXPECT_FALSE(
        delegate()->openURL(app, "https://example.com/x", "com.apple.mobilesafari", nullptr));
    EXPECT_FALSE(delegate()->openURL(app, "", "", nullptr));
}

} // namespace
