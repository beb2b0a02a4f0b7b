/*
 * Runs the whole app through UIApplicationMain on a desktop backend whose run is replaced by the
 * test's script, so the script drives the launched app with SDL mouse and key events and then
 * closes the window. SetUp points the app's service addresses at an in-process development service
 * and fakes WiFi reachability; TearDown waits for transfers to end before stopping that service,
 * then restores a plain desktop backend. Helpers find screens on the key window's navigation
 * stack, pump the loop until work of other threads lands, and compare the window's pixels with a
 * fresh render of the key window.
 */
#include "app/AppDelegate.h"
#include "app/Cell.h"
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/LoginController.h"
#include "app/MySceneController.h"
#include "app/ViewController.h"
#include "devservice/DevService.h"
#include "devservice/Sample.h"
#include "platform/components/Reachability.h"
#include "platform/components/SocialClient.h"
#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationMain.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/collections/UICollectionView.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/HHWebState.h"
#include "tests/desktop/DesktopFixture.h"

#include <SDL.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The desktop backend whose run is the test's own script, entered as the app enters it.
class ScriptedDesktop : public DesktopBackend {
public:
    // Set by runApp before UIApplicationMain calls run; calling it while empty would throw
    // std::bad_function_call.
    std::function<void()> script;
    int run() override {
        script();
        // The window closes once the script ends, also when a failed ASSERT returned from the
        // script early, and run reports 0 to UIApplicationMain.
        close();
        return 0;
    }
};

// The app started by its entry point in a window of the offscreen driver, against the
// stand-in service in process, driven through SDL's event queue like a person.
class AppOnDesktopTest : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // The works service takes only time stamps of the present.
        RunLoop::main().useManualClock(RealClock().now());
        // start(0) must give a nonzero result, or SetUp stops before any address is set.
        ASSERT_NE(service_.start(0), 0);
        auto& s = config::settings();
        // The works, stats and image hosts all use the service's base URL; the home page adds a
        // trailing slash, and the simulated avatar comes from the service's images path.
        for (std::string* address : {&s.worksBaseUrl, &s.statsBaseUrl, &s.imageHost})
            *address = service_.baseUrl();
        s.homePageUrl = service_.baseUrl() + "/";
        settings().changePlatform(
            [this](auto& p) { p.socialAvatarUrl = service_.baseUrl() + "/images/avatar.png"; });
        // Every host reports reachable over WiFi, so the app's network checks pass whatever the
        // test machine's network.
        Reachability::setStatusSource(
            [](const std::string&) { return NetworkStatus::ReachableViaWiFi; });
        HHWebState::webState().setType(0);
        SocialClient::shared().reset();
        // backend_ is what this file's helpers pump and read pixels from, so it must be the
        // backend the app runs on.
        backend_ = desktop_;
        UIApplication::sharedApplication().setBackend(desktop_);
    }
    void TearDown() override {
        // The delegate is dropped first; transfers of the app may still run, so the loop turns
        // until none is left, bounded by 10, before the service they talk to stops.
        UIApplication::sharedApplication().setDelegate(nullptr);
        RunLoop::main().runUntil(
            [] { return NSURLSession::sharedSession().runningTransfers() == 0; }, 10);
        UIApplication::sharedApplication().setBackend(std::make_shared<DesktopBackend>());
        // An empty source undoes the WiFi fake for later tests.
        Reachability::setStatusSource({});
        SocialClient::shared().reset();
        service_.stop();
        DesktopFixture::TearDown();
    }

    // The delegate class is registered under the name UIApplicationMain is given, and argv is a
    // null-terminated array of mutable chars as main would get; the result is what the scripted
    // run returns.
    int runApp(std::function<void()> script) {
        desktop_->script = std::move(script);
        NSClassRegistry<UIApplicationDelegate>::registerClass<AppDelegate>("AppDelegate");
        char name[] = "tovira";
        char* argv[] = {name, nullptr};
        return UIApplicationMain(1, argv, "AppDelegate");
    }

    // Null when there is no key window or its root is not a navigation controller.
    std::shared_ptr<UINavigationController> stack() const {
        const auto key = UIApplication::sharedApplication().keyWindow();
        return key ? std::dynamic_pointer_cast<UINavigationController>(key->rootViewController())
                   : nullptr;
    }
    // Null also when the top screen is of another type, so ASSERT_TRUE on the result checks which
    // screen shows.
    template <typename Screen> std::shared_ptr<Screen> top() const {
        const auto nav = stack();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }

    // Turns of the window's loop, sleeping in it as the app does, until `done` holds: for
    // work of other threads (transfers), whose completions wake the loop.
    bool pumpUntil(const std::function<bool()>& done) {
        // A ten-second wall-clock bound, apart from the run loop's manual clock, so a transfer
        // that never completes fails the test instead of hanging it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            // Waits up to 0.05 for SDL events, which a completion's wake-up ends early, then runs
            // the work posted to the main loop.
            backend_->pumpEvents(0.05);
            runPending();
        }
        return true;
    }
    // Lets transitions and animations end, and the window show the result.
    void settle() {
        // Moves the manual clock on by 1, then pumps so the window draws the state reached.
        advance(1);
        pump();
    }

    // Whether the window's pixels are those of the key window drawn now.
    bool windowShowsKeyWindow() {
        // Pictures decoded on workers land first, and the window shows them.
        platform::BackgroundQueue::shared().waitUntilIdle();
        settle();
        const auto key = UIApplication::sharedApplication().keyWindow();
        // The SDL window surface holds the pixels last shown.
        SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(backend_->windowID()));
        if (!key || !shown)
            return false;
        // A fresh Cairo render of the key window; a size differing from the window's means the
        // pictures differ.
        const auto drawn = WindowRenderer::renderToSurface(*key);
        const unsigned char* data = cairo_image_surface_get_data(drawn.get());
        const int stride = cairo_image_surface_get_stride(drawn.get());
        if (cairo_image_surface_get_width(drawn.get()) != shown->w ||
            cairo_image_surface_get_height(drawn.get()) != shown->h)
            return false;
        for (int row = 0; row < shown->h; ++row) {
            for (int column = 0; column < shown->w; ++column) {
                Uint32 want = 0;
                Uint32 got = 0;
                // Cairo's image data holds each pixel as a native 32-bit word, four bytes per
                // column, with red, green and blue in the low 24 bits; each row starts at a
                // multiple of the stride.
                std::memcpy(&want, data + row * stride + 4 * column, sizeof want);
                std::memcpy(&got,
                            static_cast<const Uint8*>(shown->pixels) + row * shown->pitch +
                                column * shown->format->BytesPerPixel,
                            sizeof got);
                Uint8 r, g, b;
                // The window's pixel is decoded through its own SDL format: for pure red, r is 255
                // and the packed value is 0xFF0000, matching want once its alpha byte is masked
                // off.
                SDL_GetRGB(got, shown->format, &r, &g, &b);
                if ((want & 0xFFFFFF) != (Uint32{r} << 16 | Uint32{g} << 8 | b))
                    return false;
            }
        }
        return true;
    }

    devservice::DevService service_;
    std::shared_ptr<ScriptedDesktop> desktop_ = std::make_shared<ScriptedDesktop>();
};

TEST_F(AppOnDesktopTest, FromTheGuideThroughSignInToTheWorks) {
    const int status = runApp([&] {
        ASSERT_TRUE(backend_->isOpen()) << "the window opens before the app launches";
        pump();
        // Two corners and the middle of the 375 by 667 point screen.
        for (const CGPoint point :
             {CGPointMake(1, 1), CGPointMake(187, 333), CGPointMake(374, 666)})
            EXPECT_EQ(pixelAt(point), 0xFFFFFFu) << "the launch screen, through the hold";
        advance(AppDelegate::launchHold);
        pump();

        // The guide: dragged to its last picture, which leads to the sign-in screen.
        const auto guide = top<ViewController>();
        ASSERT_TRUE(guide);
        // Each drag of 250 points left, more than half of a 375-point page, moves on one page:
        // offsets 375, then 750.
        for (int page = 1; page <= 2; ++page) {
            dragBy(CGPointMake(300, 300), -250);
            settle();
            ASSERT_EQ(guide->scrollView()->contentOffset().x, page * 375.0);
        }
        // On the last guide page a click in its middle opens the sign-in screen.
        click(CGPointMake(187, 300));
        settle();

        const auto login = top<LoginController>();
        ASSERT_TRUE(login);
        click(*login->userEmailTextField());
        ASSERT_TRUE(login->userEmailTextField()->isFirstResponder());
        typeText(config::settings().demoAccount);
        key(SDLK_RETURN);
        pump();
        ASSERT_TRUE(login->passWordTextField()->isFirstResponder()) << "Return moves on";
        typeText(config::settings().demoPassword);
        // Return in the password field ends editing; the email field must still hold the typed
        // account.
        key(SDLK_RETURN);
        pump();
        settle();
        EXPECT_EQ(login->userEmailTextField()->text(), config::settings().demoAccount);
        // The sign-in button is found by its visible text rather than by position.
        const auto signIn = findViewByText("登录");
        ASSERT_TRUE(signIn);
        click(*signIn);

        // Signing in runs network transfers on other threads, hence pumpUntil instead of pump.
        ASSERT_TRUE(pumpUntil([&] { return top<MySceneController>() != nullptr; }));
        settle();
        const auto grid = top<MySceneController>()->collectionViewController();
        ASSERT_TRUE(grid);
        // Waits both for the works list and for every running transfer to finish.
        ASSERT_TRUE(pumpUntil([&] {
            return grid->dataArray().has_value() &&
                   NSURLSession::sharedSession().runningTransfers() == 0;
        }));
        settle();

        std::vector<std::string> shownNames;
        auto cells = grid->collectionView()->visibleCells();
        // Sorting by x makes the leftmost card first, whatever order visibleCells returns.
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a->frame().origin.x < b->frame().origin.x;
        });
        for (const auto& cell : cells)
            if (auto card = std::dynamic_pointer_cast<Cell>(cell))
                shownNames.push_back(card->titleLabel()->text());
        ASSERT_FALSE(shownNames.empty());
        EXPECT_EQ(shownNames.front(), "年终答谢晚宴") << "the stand-in's first work";
        // Last, the window must show exactly what the key window renders now, decoded pictures
        // included.
        EXPECT_TRUE(windowShowsKeyWindow());
    });
    // 0 comes from ScriptedDesktop::run after the script has finished.
    EXPECT_EQ(status, 0);
}

} // namespace
