/*
 * Checks the one process-wide toast returned by HHAlertLable::alertLable, on a 375 x 667 screen
 * whose main loop runs on a manual clock driven by advance. The tests pin its layout: a 325-wide
 * frame 50 points above the bottom, with a black rounded plate under white centred text, sized by
 * the number of lines. They also pin its cycle: fade in over 0.5 s to plate 0.5 and text 1.0, stay
 * one second on a timer, fade out over 1.5 s, then hide. A new text restarts the cycle, the toast
 * moves to the topmost window, and with no window it stays detached.
 */
#include "service/HHAlertLable.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// This text fits on one line of the toast's text room, as the first plate case asserts.
constexpr const char* kOffline = "网络异常,请检查网络";

// The toast is one instance for the whole process and keeps the frame of its first
// window, so every test here shows it on windows of the same 375 x 667 screen.
class HHAlertLableTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.changePlatform([](auto& s) {
            s.screenWidth = 375;
            s.screenHeight = 667;
        });
        // From here on animations and timers move only when advance is called; TearDown switches
        // back to the real clock.
        RunLoop::main().useManualClock(1'000'000);
        window_ = std::make_shared<UIWindow>();
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        window_.reset();
        RunLoop::main().useRealClock();
    }

    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    // Height of one line of the 17-point system font; the toast's height is four of these.
    static double line() { return sizeWithFont("用", UIFont::systemFontOfSize(17)).height; }
    static CGSize textSize(const std::string& text) {
        return sizeWithFont(text, UIFont::systemFontOfSize(17));
    }
    static double shownBack(const HHAlertLable& toast) {
        return toast.back()->layer()->presentationOpacity();
    }
    static double shownText(const HHAlertLable& toast) {
        return toast.lable()->layer()->presentationOpacity();
    }
    // Shown: in a window, not hidden, with a plate that can be seen.
    static bool visible(const HHAlertLable& toast) {
        // Hidden is checked on its own because the toast stays on its window after fading out.
        return toast.window() && !toast.isHidden() && shownBack(toast) > 0;
    }

    ScopedSettings settings_;
    std::shared_ptr<UIWindow> window_;
};

TEST_F(HHAlertLableTest, SitsNearTheBottomOfTheLastWindow) {
    const auto toast = HHAlertLable::alertLable(kOffline);
    ASSERT_TRUE(toast);
    const double L = line();
    // 25 points in from each side of 375 leaves 325 wide. The toast is four lines tall, and its
    // bottom edge sits 50 points above 667.
    EXPECT_EQ(toast->frame(), CGRectMake(25, 667 - 50 - 4 * L, 325, 4 * L));
    EXPECT_EQ(toast->superview(), window_);
    EXPECT_EQ(window_->subviews().back(), toast);
    EXPECT_EQ(toast->title(), kOffline);
    EXPECT_EQ(toast->lable()->text(), kOffline);

    // The plate below the text: black, rounded and clipped; the text white, centred.
    ASSERT_EQ(toast->subviews().size(), 2u);
    // The plate is the first subview, so the text draws over it.
    EXPECT_EQ(toast->subviews()[0], toast->back());
    EXPECT_EQ(toast->back()->backgroundColor(), UIColor::blackColor());
    EXPECT_EQ(toast->back()->layer()->cornerRadius(), 10);
    EXPECT_TRUE(toast->back()->clipsToBounds());
    EXPECT_EQ(toast->lable()->textColor(), UIColor::whiteColor());
    EXPECT_EQ(toast->lable()->numberOfLines(), 4);
    EXPECT_EQ(toast->lable()->textAlignment(), NSTextAlignmentCenter);
    EXPECT_EQ(toast->lable()->font(), UIFont::systemFontOfSize(17));
    // The toast's own background is fully clear; only the plate shows.
    EXPECT_EQ(toast->backgroundColor().alpha(), 0);
    EXPECT_EQ(HHAlertLable::alertLable("again"), toast) << "one shared toast";
}

TEST_F(HHAlertLableTest, PlateSizesByTheNumberOfLines) {
    const double pad = 15; // 15/375 of the screen width
    // Text room inside the toast: 325 - 15 = 310 points.
    const double room = 325 - pad;
    struct Case {
        const char* name;
        std::string text;
        int lines; // 0: the text fits in one line
    };
    const Case cases[] = {
        {"one line", kOffline, 0},
        {"two lines", std::string(kOffline) + kOffline + "检查网络", 2},
        {"three lines", std::string(kOffline) + kOffline + kOffline + kOffline, 3},
        {"no text", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's text is first confirmed to measure within its line-count band; for example,
        // a two-line text must be at least 310 and under 620 wide.
        const CGSize text = textSize(c.text);
        if (c.lines == 0)
            ASSERT_LT(text.width, room);
        else
            ASSERT_TRUE(text.width >= (c.lines - 1) * room && text.width < c.lines * room);
        const auto toast = HHAlertLable::alertLable(c.text);
        // A one-line text gets a plate 2*pad wider and pad taller than the text. A longer text
        // gets the full 310 width and lines * height + 2*pad; for two lines of height L that is
        // 310 x (2L + 30).
        const CGSize plate = c.lines == 0 ? CGSizeMake(text.width + 2 * pad, text.height + pad)
                                          : CGSizeMake(room, c.lines * text.height + 2 * pad);
        for (const auto& part : {toast->back(), std::static_pointer_cast<UIView>(toast->lable())}) {
            EXPECT_EQ(part->frame().size, plate);
            // Both parts are centred in the 325 x 4L toast: 162.5 is half of 325, and 2L is half
            // of its height.
            EXPECT_DOUBLE_EQ(part->center().x, 162.5);
            EXPECT_DOUBLE_EQ(part->center().y, 2 * line());
        }
    }
    // An empty text measures zero, so the no-text case's plate is 30 x 15.
    EXPECT_EQ(textSize(""), CGSizeZero);
}

TEST_F(HHAlertLableTest, FadesInStaysAndFadesOut) {
    const auto toast = HHAlertLable::alertLable(kOffline);
    // Straight after alertLable, both parts start at opacity 0.
    EXPECT_EQ(shownBack(*toast), 0);
    EXPECT_EQ(shownText(*toast), 0);
    advance(0.25);
    // Halfway through the 0.5 s fade-in, each part is at half its target: the plate at 0.25 of 0.5
    // and the text at 0.5 of 1.0.
    EXPECT_NEAR(shownBack(*toast), 0.25, 1e-9);
    EXPECT_NEAR(shownText(*toast), 0.5, 1e-9);
    advance(0.25);
    EXPECT_EQ(shownBack(*toast), 0.5);
    EXPECT_EQ(shownText(*toast), 1.0);
    // Once the fade-in has finished, a running timer holds the toast for its shown second.
    ASSERT_TRUE(toast->timer());
    EXPECT_TRUE(toast->timer()->isValid());

    advance(0.99);
    EXPECT_TRUE(visible(*toast));
    EXPECT_EQ(shownBack(*toast), 0.5) << "still shown";
    advance(0.01); // 1.0 s shown: the fade-out starts
    // When the timer fires, the toast drops it.
    EXPECT_FALSE(toast->timer());
    advance(0.75);
    // Halfway through the 1.5 s fade-out, both opacities are back to half their shown values.
    EXPECT_NEAR(shownBack(*toast), 0.25, 1e-9);
    EXPECT_NEAR(shownText(*toast), 0.5, 1e-9);
    EXPECT_FALSE(toast->isHidden());
    advance(0.75);
    EXPECT_TRUE(toast->isHidden());
    // Only the presentation opacity faded. The model alphas are back at 0.5 and 1.0, and hiding is
    // what takes the toast off screen.
    EXPECT_EQ(toast->back()->alpha(), 0.5) << "ready for the next text";
    EXPECT_EQ(toast->lable()->alpha(), 1.0);
    EXPECT_EQ(toast->superview(), window_) << "it stays on its window, hidden";
}

TEST_F(HHAlertLableTest, ANewTextRestartsTheCycleFromTransparent) {
    // When, after the first text, the second comes; then when the toast is hidden again.
    struct Case {
        const char* name;
        double secondAt;
        double hiddenAt;
    };
    // In every case the second text gets a full 3 s cycle from the moment it arrives: 0.5 s in,
    // 1.0 s shown and 1.5 s out.
    const Case cases[] = {
        {"while fading in", 0.25, 0.25 + 3.0},
        {"while shown", 1.0, 1.0 + 3.0},
        {"while fading out", 2.0, 2.0 + 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto toast = HHAlertLable::alertLable(kOffline);
        advance(c.secondAt);
        // By 2.0 s the first timer has already fired, so firstTimer can be empty there.
        const auto firstTimer = toast->timer();
        HHAlertLable::alertLable("第二条");
        EXPECT_EQ(toast->title(), "第二条");
        EXPECT_EQ(toast->lable()->text(), "第二条");
        EXPECT_EQ(shownBack(*toast), 0) << "from transparent at once";
        EXPECT_FALSE(toast->isHidden());
        if (firstTimer) {
            EXPECT_FALSE(firstTimer->isValid()) << "the running timer is stopped";
        }

        advance(0.5);
        EXPECT_EQ(shownBack(*toast), 0.5);
        EXPECT_EQ(shownText(*toast), 1.0);
        advance(1.0 - 0.01);
        EXPECT_EQ(shownBack(*toast), 0.5) << "shown a whole second";
        EXPECT_TRUE(visible(*toast));
        // This brings the second text to 2.99 s; the next 0.01 s reaches 3.0 s and hides it.
        advance(0.01 + 1.5 - 0.01);
        EXPECT_FALSE(toast->isHidden());
        advance(0.01);
        EXPECT_TRUE(toast->isHidden()) << "at " << c.hiddenAt;
        // Nothing left over from the first text shows the toast again later.
        advance(5);
        EXPECT_TRUE(toast->isHidden());
    }
}

TEST_F(HHAlertLableTest, GoesToTheWindowOnTopKeepingItsFrame) {
    const auto toast = HHAlertLable::alertLable(kOffline);
    const CGRect frame = toast->frame();
    // A smaller window goes on top. The toast moves to it, but its frame is not recomputed for the
    // 320 x 480 size.
    auto top = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    top->makeKeyAndVisible();
    EXPECT_EQ(HHAlertLable::alertLable(kOffline), toast);
    EXPECT_EQ(toast->superview(), top);
    EXPECT_TRUE(window_->subviews().empty() ||
                window_->subviews().back() != std::static_pointer_cast<UIView>(toast));
    EXPECT_EQ(toast->frame(), frame);

    // A view added after the toast covers it, so the next call must bring the toast back to the
    // front.
    top->addSubview(std::make_shared<UIView>());
    HHAlertLable::alertLable(kOffline);
    EXPECT_EQ(top->subviews().back(), toast) << "on top of what the window shows";
    advance(3.0);
    EXPECT_TRUE(toast->isHidden());
}

TEST_F(HHAlertLableTest, WithoutAWindowNothingShows) {
    const auto toast = HHAlertLable::alertLable(kOffline);
    // With the only window gone, the same instance still comes back, but it gets no superview,
    // even after 5 s.
    window_.reset();
    EXPECT_TRUE(UIApplication::sharedApplication().windows().empty());
    const auto same = HHAlertLable::alertLable("无窗口");
    EXPECT_EQ(same, toast);
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_FALSE(toast->window());
    advance(5);
    EXPECT_EQ(toast->superview(), nullptr);
}

} // namespace
