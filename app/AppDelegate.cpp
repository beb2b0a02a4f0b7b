#include "app/AppDelegate.h"

#include "app/ExcellentCaseCollectionViewController.h"
#include "app/LoginController.h"
#include "app/MySceneController.h"
#include "app/ViewController.h"
#include "config/Settings.h"
#include "platform/components/SocialClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/HHWebState.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

// Lays out and draws texts in the fonts of the first screens at the screen's scale, so
// that loading the fonts and shaping the first glyphs, tens of milliseconds in a fresh
// process, happen while the launch hold waits rather than before the first frame.
void warmText() {
    const double scale = UIScreen::mainScreen().scale();
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_set_device_scale(scratch, scale, scale);
    cairo_t* cr = cairo_create(scratch);
    {
        CairoContext context(cr);
        const char* sample = "0123456789 ABCabc 登录注册账号密码作品数据正在加载网络异常";
        for (const UIFont& font :
             {UIFont::systemFontOfSize(12), UIFont::systemFontOfSize(15),
              UIFont::systemFontOfSize(17), UIFont::systemFontOfSize(18),
              UIFont::boldSystemFontOfSize(12), UIFont::boldSystemFontOfSize(16),
              UIFont::fontWithName("冬青黑体", 24), UIFont::fontWithName("冬青黑体", 27)}) {
            TextAttributes attributes;
            attributes.font = font;
            context.drawText(sample, CGPointMake(0, 0), attributes);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
}

// Decodes the pictures of the screen the launch will show while the hold waits; the flag
// is only read here, the screen is still chosen when the hold ends.
void warmFirstScreen() {
    const bool firstLaunch = !NSUserDefaults::standardUserDefaults().objectForKey("once");
    UIImage::preloadNamed(firstLaunch ? ViewController::pictureNames()
                                      : LoginController::pictureNames());
}

// With TOVIRA_TRACE_STARTUP set, start-up moments go to stderr for the start-up benchmark.
void traceStartup(const char* moment) {
    if (std::getenv("TOVIRA_TRACE_STARTUP") == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "startup: %s %.3f ms\n", moment,
                 std::chrono::duration<double, std::milli>(now).count());
}

std::shared_ptr<UINavigationController> rootStack(const std::shared_ptr<UIWindow>& window) {
    return window ? std::dynamic_pointer_cast<UINavigationController>(window->rootViewController())
                  : nullptr;
}

} // namespace

AppDelegate::~AppDelegate() {
    if (reachabilityObserver_ != 0)
        NSNotificationCenter::defaultCenter().removeObserver(reachabilityObserver_);
}

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json&) {
    // White, the colour the window turns when it is shown at the end of the hold.
    application.setLaunchScreenColor(UIColor::whiteColor());
    const auto& settings = config::settings();
    SocialClient::shared().configure({
        .appKey = settings.shareAppKey,
        .wechatAppId = settings.wechatAppId,
        .wechatAppSecret = settings.wechatAppSecret,
        .wechatUrl = settings.homePageUrl,
        .qqAppId = settings.qqAppId,
        .qqAppKey = settings.qqAppKey,
        .qqUrl = settings.homePageUrl,
        .weiboAppKey = settings.weiboAppKey,
        .weiboRedirectUrl = settings.weiboRedirectUrl,
    });

    window_ = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());

    // The hold is a timer rather than a blocked thread, so that it follows the run loop's
    // clock (a test's manual clock too); nothing of the app runs before it ends.
    RunLoop& loop = RunLoop::main();
    loop.schedule(loop.now() + launchHold, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->finishLaunching();
    });
    loop.post(warmFirstScreen);
    loop.post(warmText);
    return true;
}

void AppDelegate::finishLaunching() {
    if (!window_)
        return;
    traceStartup("hold ended");
    auto& defaults = NSUserDefaults::standardUserDefaults();
    std::shared_ptr<UIViewController> first;
    if (defaults.objectForKey("once")) {
        first = std::make_shared<LoginController>();
    } else {
        first = std::make_shared<ViewController>();
        defaults.setObject("once", "once");
    }
    window_->setRootViewController(UINavigationController::initWithRootViewController(first));
    window_->setBackgroundColor(UIColor::whiteColor());
    window_->makeKeyAndVisible();

    ability_ = Reachability::reachabilityWithHostName(config::settings().probeHost);
    reachabilityObserver_ = NSNotificationCenter::defaultCenter().addObserver(
        kReachabilityChangedNotification,
        [weak = weak_from_this()](const NSNotification& notification) {
            if (auto self = weak.lock())
                self->reachabilityChanged(notification);
        });
    ability_->startNotifier();
}

void AppDelegate::reachabilityChanged(const NSNotification&) {
    // Only this delegate's monitor runs in the app; its status is the one reported.
    if (!ability_)
        return;
    NSLog(ability_->description());
    switch (ability_->currentReachabilityStatus()) {
    case NetworkStatus::ReachableViaWiFi:
        NSLog("WiFi");
        HHWebState::webState().setType(0);
        break;
    case NetworkStatus::ReachableViaWWAN:
        NSLog("蜂窝网络");
        HHWebState::webState().setType(0);
        break;
    case NetworkStatus::NotReachable:
        NSLog("没网");
        HHWebState::webState().setType(1);
        break;
    }
}

void AppDelegate::applicationWillEnterForeground(UIApplication&) {
    const auto stack = rootStack(window_);
    if (!stack || stack->viewControllers().size() > 1)
        return;
    for (const auto& screen : stack->viewControllers())
        if (auto login = std::dynamic_pointer_cast<LoginController>(screen))
            login->viewWillAppear(true);
}

void AppDelegate::applicationDidBecomeActive(UIApplication&) {
    SocialClient::shared().applicationDidBecomeActive();
    const auto stack = rootStack(window_);
    if (!stack)
        return;
    for (const auto& screen : stack->viewControllers()) {
        if (!std::dynamic_pointer_cast<MySceneController>(screen))
            continue;
        for (const auto& child : screen->childViewControllers())
            if (auto grid = std::dynamic_pointer_cast<ExcellentCaseCollectionViewController>(child))
                grid->reload();
    }
}

bool AppDelegate::openURL(UIApplication&, const std::string& url, const std::string&,
                          const nlohmann::json&) {
    return SocialClient::shared().handleOpenURL(url);
}
