/*
 * Checks the SDL desktop backend directly: a 750 by 1334 pixel window for a 375 by 667 point
 * screen, mouse clicks, drags and wheel notches turned into presses and scrolling, keyboard text
 * reaching the first responder, drawing only when something changed, the launch screen, wake-ups
 * of the sleeping loop, closing, F12 screenshots, and failing to open without a display. Most
 * tests open the window in SetUp, feed SDL events through the fixture's helpers, then pump the
 * loop and advance its clock before reading the result. The last suite goes through
 * UIApplicationMain with a delegate registered by name, which reports back through file-level
 * globals.
 */
#include "platform/desktop/DesktopBackend.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationMain.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UILabel.h"
#include "platform/ui/controls/UITextField.h"
#include "tests/desktop/DesktopFixture.h"

#include <SDL.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

using namespace platform;

namespace {

class DesktopTest : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // Each test here starts with the window open; a failed open stops the test before any
        // event is sent.
        ASSERT_TRUE(backend_->open());
    }
};

TEST_F(DesktopTest, WindowHasTheScreensPixelsAndShowsTheKeyWindow) {
    // Two pixels for each point: the 375-point-wide screen fills 750 pixels.
    EXPECT_EQ(backend_->windowWidth(), 750);
    EXPECT_EQ(backend_->windowHeight(), 1334);
    window().setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
    // This view ends at the screen's bottom right corner, x 375 and y 667, so the sampled point
    // 370, 660 lies inside it.
    auto blue = std::make_shared<UIView>(CGRectMake(300, 600, 75, 67));
    blue->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));
    window().addSubview(blue);
    pump();
    EXPECT_EQ(pixelAt(CGPointMake(10, 10)), 0xFF0000u);
    EXPECT_EQ(pixelAt(CGPointMake(370, 660)), 0x0000FFu) << "the bottom right corner in place";
}

TEST_F(DesktopTest, LeftClickPressesTheButtonUnderTheMouse) {
    int presses = 0;
    auto button = std::make_shared<UIButton>(CGRectMake(100, 300, 175, 44));
    // Counts only a release inside the button.
    button->addTarget([&](UIControl&) { ++presses; }, UIControlEventTouchUpInside);
    window().addSubview(button);
    struct Case {
        const char* what;
        CGPoint point;
        Uint8 button;
        int presses;
    };
    // The button spans x 100 to 275 and y 300 to 344: 270, 340 is just inside its far corner, 50
    // lies left of it, and a right click must not press.
    const Case cases[] = {
        {"left button on it", {187, 322}, SDL_BUTTON_LEFT, 1},
        {"near its far corner", {270, 340}, SDL_BUTTON_LEFT, 1},
        {"beside it", {50, 322}, SDL_BUTTON_LEFT, 0},
        {"right button", {187, 322}, SDL_BUTTON_RIGHT, 0},
    };
    for (const Case& c : cases) {
        // Reset for each case, so each expects its own count.
        presses = 0;
        click(c.point, c.button);
        EXPECT_EQ(presses, c.presses) << c.what;
    }
}

TEST_F(DesktopTest, ReleaseOutsideTheButtonAfterMovingAwayDoesNotPressIt) {
    int presses = 0;
    auto button = std::make_shared<UIButton>(CGRectMake(100, 300, 175, 44));
    button->addTarget([&](UIControl&) { ++presses; }, UIControlEventTouchUpInside);
    window().addSubview(button);
    // Pressed inside, the mouse then goes to y 500, below the button's bottom at 344, and is
    // released there.
    mouseButton(SDL_MOUSEBUTTONDOWN, CGPointMake(187, 322));
    mouseMove(CGPointMake(187, 500));
    mouseButton(SDL_MOUSEBUTTONUP, CGPointMake(187, 500));
    pump();
    EXPECT_EQ(presses, 0);
    // The highlight from the press must be gone too.
    EXPECT_FALSE(button->isHighlighted());
}

// A paging strip of three pages with a label in it.
class ScrollingTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The strip spans y 100 to 300; its content is three 375-point pages, so its largest x
        // offset is 1125 minus 375, that is 750.
        strip_ = std::make_shared<UIScrollView>(CGRectMake(0, 100, 375, 200));
        strip_->setContentSize(CGSizeMake(3 * 375, 200));
        strip_->setPagingEnabled(true);
        strip_->addSubview(std::make_shared<UILabel>(CGRectMake(20, 20, 300, 40)));
        window().addSubview(strip_);
        // A view below the strip, at y 400 to 600 and as wide as its content, for the wheel test
        // that must leave it still.
        column_ = std::make_shared<UIScrollView>(CGRectMake(0, 400, 375, 200));
        column_->setContentSize(CGSizeMake(375, 800));
        window().addSubview(column_);
    }
    // Advances the clock by 1 so the paging animation ends, then reads the horizontal offset.
    double settled(const UIScrollView& view) {
        advance(1);
        return view.contentOffset().x;
    }

    std::shared_ptr<UIScrollView> strip_;
    std::shared_ptr<UIScrollView> column_;
};

TEST_F(ScrollingTest, MouseDragsPageTheStrip) {
    // The strip rests on the nearer page: 230 left from 0 gives 230, nearer 375; 100 more gives
    // 475, nearer 375 again; 250 right from there gives 125, nearer 0.
    dragBy(CGPointMake(300, 140), -230);
    EXPECT_EQ(settled(*strip_), 375) << "more than half a page: the next one";
    dragBy(CGPointMake(300, 140), -100);
    EXPECT_EQ(settled(*strip_), 375) << "less than half a page: back";
    dragBy(CGPointMake(50, 140), 250);
    EXPECT_EQ(settled(*strip_), 0);
}

TEST_F(ScrollingTest, MouseWheelScrollsTheHorizontalViewUnderIt) {
    struct Case {
        const char* what;
        double start;
        bool paging;
        int wheelX, wheelY;
        bool flipped;
        double expected;
    };
    // A negative wheelY moves to the next page and a positive one to the previous, a flipped event
    // reverses that, wheelX 1 moves forward, each notch is one page, and results stay within 0 and
    // 750; without paging a notch moves wheelStep, so 740 plus a step stops at 750.
    const Case cases[] = {
        {"down: next page", 0, true, 0, -1, false, 375},
        {"up: previous page", 750, true, 0, 1, false, 375},
        {"tilted right: next page", 375, true, 1, 0, false, 750},
        {"flipped direction", 0, true, 0, 1, true, 375},
        {"two notches", 0, true, 0, -2, false, 750},
        {"not past the last page", 750, true, 0, -1, false, 750},
        {"not before the first", 0, true, 0, 3, false, 0},
        {"without paging: a step", 100, false, 0, -1, false, 100 + UIScrollView::wheelStep},
        {"without paging: within the content", 740, false, 0, -1, false, 750},
    };
    for (const Case& c : cases) {
        // Each case sets paging and the start offset itself, so earlier cases leave nothing
        // behind.
        strip_->setPagingEnabled(c.paging);
        strip_->setContentOffset(CGPointMake(c.start, 0));
        wheel(CGPointMake(187, 140), c.wheelX, c.wheelY, c.flipped);
        pump();
        EXPECT_EQ(settled(*strip_), c.expected) << c.what;
    }
}

TEST_F(ScrollingTest, QuickWheelNotchesEachMoveAPage) {
    wheel(CGPointMake(187, 140), 0, -1);
    pump();
    // The second notch comes while the first page move is still animating; it must add a page
    // rather than be lost, so the strip ends at 750.
    advance(0.1);
    ASSERT_TRUE(strip_->isAnimating());
    wheel(CGPointMake(187, 140), 0, -1);
    pump();
    EXPECT_EQ(settled(*strip_), 750);
}

TEST_F(ScrollingTest, MouseWheelLeavesViewsThatDoNotScrollHorizontally) {
    // Over the column, whose content is no wider than it, nothing scrolls, not even vertically; y
    // 50 lies above the strip, which begins at 100, so the strip stays too.
    wheel(CGPointMake(187, 500), 0, -1);
    wheel(CGPointMake(187, 50), 0, -1);
    pump();
    advance(1);
    EXPECT_EQ(column_->contentOffset(), CGPointMake(0, 0));
    EXPECT_EQ(strip_->contentOffset(), CGPointMake(0, 0));
}

class RecordingFieldDelegate : public UITextFieldDelegate {
public:
    // Records the text at each Return and lets the field return.
    bool textFieldShouldReturn(UITextField& field) override {
        returned.push_back(field.text());
        return true;
    }
    std::vector<std::string> returned;
};

TEST_F(DesktopTest, TypingGoesToTheClickedTextField) {
    auto field = std::make_shared<UITextField>(CGRectMake(20, 200, 335, 40));
    auto delegate = std::make_shared<RecordingFieldDelegate>();
    field->setDelegate(delegate);
    window().addSubview(field);

    // No field is first responder yet, so this text is dropped.
    typeText("lost");
    pump();
    EXPECT_EQ(field->text(), "") << "nothing takes text before the field is clicked";

    // Inside the field, which spans y 200 to 240.
    click(CGPointMake(100, 220));
    ASSERT_TRUE(field->isFirstResponder());
    typeText("作品");
    typeText("ab");
    key(SDLK_BACKSPACE);
    pump();
    EXPECT_EQ(field->text(), "作品a");
    // Backspace removes whole characters: after a, the last remaining character goes at once,
    // though it takes several bytes in UTF-8, leaving a single character.
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    pump();
    EXPECT_EQ(field->text(), "作");

    // Return and keypad Enter each ask the delegate, which sees the same text both times.
    key(SDLK_RETURN);
    pump();
    key(SDLK_KP_ENTER);
    pump();
    EXPECT_EQ(delegate->returned, (std::vector<std::string>{"作", "作"}));
    EXPECT_EQ(field->text(), "作") << "Return is no text";
}

TEST_F(DesktopTest, RendersWhenSomethingChangedAndNotWhenIdle) {
    auto label = std::make_shared<UILabel>(CGRectMake(20, 20, 300, 40));
    window().addSubview(label);
    pump();
    // The first pump draws once; idle pumps after it draw nothing.
    EXPECT_EQ(backend_->framesShown(), 1);
    pump();
    pump();
    EXPECT_EQ(backend_->framesShown(), 1) << "idle";

    // Changing the label's text asks for exactly one new frame.
    label->setText("作品");
    pump();
    EXPECT_EQ(backend_->framesShown(), 2);

    // Exposure alone must not count as a change.
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    pump();
    pump();
    EXPECT_EQ(backend_->framesShown(), 2) << "an uncovered window shows the last frame again";

    // A running animation is drawn at each turn, until it ends.
    UIView::animateWithDuration(0.5, [&] { label->setAlpha(0); });
    // This pump starts the half-second animation and draws frame 3; after 0.1 the next draws frame
    // 4; after a further 1 the animation is over, one pump draws its end as frame 5 and the next
    // draws nothing.
    pump();
    advance(0.1);
    pump();
    EXPECT_EQ(backend_->framesShown(), 4);
    advance(1);
    pump();
    pump();
    EXPECT_EQ(backend_->framesShown(), 5);
}

TEST_F(DesktopTest, TheLaunchScreenShowsUntilAWindowShows) {
    window().setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
    pump();
    ASSERT_EQ(pixelAt(CGPointMake(187, 333)), 0xFF0000u);
    auto& application = UIApplication::sharedApplication();
    // The launch screen color is set while the red window still shows.
    application.setLaunchScreenColor(UIColor::whiteColor());
    // Shown at once, before the work posted while launching runs.
    int framesBeforeWork = -1;
    // Posted before run; records the frame count when the loop first does posted work, then stops
    // the loop.
    RunLoop::main().post([&] {
        framesBeforeWork = backend_->framesShown();
        RunLoop::main().stop();
    });
    EXPECT_EQ(backend_->run(), 0);
    // Frame 1 is the red window from the pump above; frame 2 is the launch screen, drawn by run
    // before any posted work.
    EXPECT_EQ(framesBeforeWork, 2);

    // Opened again after run; it must show the white launch screen at two corners and the middle.
    ASSERT_TRUE(backend_->open());
    pump();
    for (const CGPoint point : {CGPointMake(1, 1), CGPointMake(187, 333), CGPointMake(374, 666)})
        EXPECT_EQ(pixelAt(point), 0xFFFFFFu);
    const int frames = backend_->framesShown();
    pump();
    EXPECT_EQ(backend_->framesShown(), frames) << "drawn once";

    auto shown = std::make_shared<UIWindow>();
    shown->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));
    // Making a window key and visible clears the launch screen color, so the blue window shows.
    shown->makeKeyAndVisible();
    EXPECT_EQ(application.launchScreenColor(), std::nullopt);
    pump();
    EXPECT_EQ(pixelAt(CGPointMake(187, 333)), 0x0000FFu);
}

TEST_F(DesktopTest, PostedTasksQueueOneWakeUpEvent) {
    // Counts, without removing them, the user events in SDL's queue once pending events are
    // collected.
    const auto userEvents = [] {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
    };
    pump();
    EXPECT_EQ(userEvents(), 0);
    // Fifty posts before any pump share one wake-up event.
    for (int i = 0; i < 50; ++i)
        RunLoop::main().post([] {});
    EXPECT_EQ(userEvents(), 1);
    pump();
    EXPECT_EQ(userEvents(), 0);
    RunLoop::main().post([] {});
    EXPECT_EQ(userEvents(), 1) << "a new post after the wake-up was handled wakes again";
}

TEST_F(DesktopTest, TaskFromAnotherThreadWakesTheSleepingLoop) {
    // On the manual clock the loop sleeps until an event comes, so only the wake-up can
    // let the task run. Should it not come, a quit after a long while ends the test.
    pump();
    bool ran = false;
    std::thread poster;
    RunLoop::main().post([&] {
        poster = std::thread([&] {
            RunLoop::main().post([&] {
                ran = true;
                RunLoop::main().stop();
            });
        });
    });
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    // Fires once after 30 seconds, since returning 0 ends the timer; its quit event ends run so
    // the test cannot hang.
    const SDL_TimerID guard = SDL_AddTimer(
        30'000,
        [](Uint32, void*) -> Uint32 {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
        },
        nullptr);
    EXPECT_EQ(backend_->run(), 0);
    SDL_RemoveTimer(guard);
    // poster was started by the first task on the loop thread and is joined after run returns.
    poster.join();
    EXPECT_TRUE(ran) << "the loop slept through the posted task";
}

TEST_F(DesktopTest, ClosingTheWindowEndsTheLoop) {
    struct Case {
        const char* what;
        Uint32 type;
    };
    // Each case opens the window again, since the previous run left it closed.
    for (const Case& c : {Case{"close button", SDL_WINDOWEVENT}, Case{"quit", SDL_QUIT}}) {
        ASSERT_TRUE(backend_->open());
        if (c.type == SDL_WINDOWEVENT) {
            windowEvent(SDL_WINDOWEVENT_CLOSE);
        } else {
            SDL_Event event{};
            event.type = SDL_QUIT;
            push(event);
        }
        EXPECT_EQ(backend_->run(), 0) << c.what;
        EXPECT_FALSE(backend_->isOpen()) << c.what;
    }
}

TEST_F(DesktopTest, F12SavesWhatTheWindowShowsAsPNG) {
    window().setBackgroundColor(UIColor::colorWithRed(0, 1, 0, 1));
    const auto pictures = temporaryFolder() / "pictures";
    const auto current = temporaryFolder() / "current";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(current);
    const auto oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(current);

    struct Case {
        const char* what;
        std::optional<std::string> setting;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"pictures folder", pictures.string(), pictures},
        {"no pictures folder", std::nullopt, current},
        {"empty pictures folder", std::string(), current},
    };
    for (const Case& c : cases) {
        // An unset or empty pictures folder setting falls back to the working folder, which was
        // switched to current above.
        environment_.set("XDG_PICTURES_DIR", c.setting);
        // Each folder is emptied first, so exactly one file must appear for the one F12 press.
        for (const auto& entry : std::filesystem::directory_iterator(c.folder))
            std::filesystem::remove(entry.path());
        testing::internal::CaptureStdout();
        key(SDLK_F12);
        pump();
        const std::string output = testing::internal::GetCapturedStdout();

        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(c.folder))
            files.push_back(entry.path());
        ASSERT_EQ(files.size(), 1u) << c.what;
        EXPECT_EQ(files[0].extension(), ".png") << c.what;
        EXPECT_EQ(output, "screenshot: " + files[0].string() + "\n") << c.what;
        cairo_surface_t* png = cairo_image_surface_create_from_png(files[0].c_str());
        EXPECT_EQ(cairo_image_surface_get_width(png), 750) << c.what;
        EXPECT_EQ(cairo_image_surface_get_height(png), 1334) << c.what;
        const auto* data = cairo_image_surface_get_data(png);
        if (data) {
            std::uint32_t pixel = 0;
            // Row 600 and column 300 in pixels; with Cairo's 32-bit words and alpha masked off,
            // the green background reads 0x00FF00.
            std::memcpy(&pixel, data + 600 * cairo_image_surface_get_stride(png) + 4 * 300,
                        sizeof pixel);
            EXPECT_EQ(pixel & 0xFFFFFF, 0x00FF00u) << c.what;
        }
        cairo_surface_destroy(png);
    }
    // Restores the working folder for later tests.
    std::filesystem::current_path(oldFolder);
}

TEST_F(DesktopTest, WithoutADisplayOpeningFailsWithTheFix) {
    // Closed first, so each open below starts from nothing.
    backend_->close();
    struct Case {
        const char* what;
        std::optional<std::string> driver;
    };
    // Unasked, SDL falls back to its offscreen driver when there is no display.
    if (std::filesystem::exists("/dev/dri"))
        GTEST_SKIP() << "a DRM device here may serve as a display";
    // With no X11 or Wayland display named, opening must fail both when no driver is asked and
    // when an unknown one is, printing the hint on stderr.
    environment_.set("DISPLAY", std::nullopt);
    environment_.set("WAYLAND_DISPLAY", std::nullopt);
    for (const Case& c :
         {Case{"no driver asked", std::nullopt}, Case{"unknown driver", "nosuch"}}) {
        environment_.set("SDL_VIDEODRIVER", c.driver);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(backend_->open()) << c.what;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("run under xvfb-run, or set SDL_VIDEODRIVER=offscreen"),
                  std::string::npos)
            << c.what << ": " << message;
        EXPECT_FALSE(backend_->isOpen());
    }
}

// The delegate is made from its registered name inside UIApplicationMain, out of the test's reach,
// so it reports through these globals, which SetUp resets.
int launches = 0;
bool windowOpenAtLaunch = false;

class WindowDelegate : public UIResponder, public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json&) override {
        ++launches;
        // The static_cast relies on the backend being a DesktopBackend, which the first test
        // asserts; SDL video must also be initialised, not only the window flag set.
        windowOpenAtLaunch = static_cast<DesktopBackend&>(application.backend()).isOpen() &&
                             SDL_WasInit(SDL_INIT_VIDEO);
        // Closes the window as soon as the loop handles input.
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        return true;
    }
};

class ApplicationMainTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        launches = 0;
        windowOpenAtLaunch = false;
        NSClassRegistry<UIApplicationDelegate>::registerClass<WindowDelegate>("WindowDelegate");
    }
    void TearDown() override {
        // A fresh DesktopBackend replaces whatever UIApplicationMain left behind, for later tests.
        UIApplication::sharedApplication().setBackend(std::make_shared<DesktopBackend>());
        HeadlessTest::TearDown();
    }
    int applicationMain() {
        // A mutable name, since argv holds non-const chars, followed by a null entry.
        char name[] = "tovira";
        char* argv[] = {name, nullptr};
        return UIApplicationMain(1, argv, "WindowDelegate");
    }

    Environment environment_;
};

TEST_F(ApplicationMainTest, ProgramsLinkingTheLibraryRunInTheWindow) {
    ASSERT_NE(dynamic_cast<DesktopBackend*>(&UIApplication::sharedApplication().backend()),
              nullptr);
    // The offscreen driver lets the window open without a display.
    environment_.set("SDL_VIDEODRIVER", "offscreen");
    EXPECT_EQ(applicationMain(), 0);
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(windowOpenAtLaunch);
}

TEST_F(ApplicationMainTest, WithoutADisplayTheAppDoesNotLaunch) {
    environment_.set("SDL_VIDEODRIVER", "nosuch");
    testing::internal::CaptureStderr();
    // Opening fails, so UIApplicationMain returns 1 without calling the delegate.
    EXPECT_EQ(applicationMain(), 1);
    // Captured only to keep the hint out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(launches, 0);
}

} // namespace
