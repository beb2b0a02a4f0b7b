/*
 * Tests a scroll view's paging, dragging, bouncing, offsets set in code and run-loop modes in a
 * headless window. The fixture adds a horizontal strip of three 375-point pages with paging on and
 * OffsetRecorder as its delegate, which stores every reported x offset so tests can check what was
 * reported and in what order. Gestures come from the HeadlessTest helpers drag and tapAt, and time
 * moves only through advance, so a settling strip steps only as far as a test advances the clock.
 * The paging rule is also checked on its own through the static pagingTarget.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/HeadlessTest.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using namespace platform;

namespace {

class OffsetRecorder : public UIScrollViewDelegate {
public:
    // Only x is recorded, since the strip scrolls horizontally.
    void scrollViewDidScroll(UIScrollView& scrollView) override {
        offsets.push_back(scrollView.contentOffset().x);
    }
    std::vector<double> offsets;
};

// A paging strip of three 375-point pages across the window.
class ScrollViewTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        strip_ = std::make_shared<UIScrollView>(CGRectMake(0, 100, 375, 300));
        strip_->setContentSize(CGSizeMake(3 * 375, 300));
        strip_->setPagingEnabled(true);
        strip_->setDelegate(recorder_);
        window().addSubview(strip_);
    }

    double offset() const { return strip_->contentOffset().x; }

    std::shared_ptr<UIScrollView> strip_;
    // Created with the fixture so it already exists when SetUp passes it to setDelegate.
    std::shared_ptr<OffsetRecorder> recorder_ = std::make_shared<OffsetRecorder>();
};

TEST(ScrollViewPagingTarget, SettlesOnTheNearPageAtMostOnePageAway) {
    struct Case {
        double start, released, expected;
    };
    // Each case gives where the drag began, where the finger let go and the page expected, with
    // 375-point pages and 750 as the last page; for example 375 released at 1000 is more than a
    // page on but settles on 750, one page away and also the last.
    const Case cases[] = {
        {0, 100, 0},      // less than half a page: back
        {0, 187.5, 375},  // half a page: on
        {0, 300, 375},    //
        {375, 187.5, 0},  // half a page back
        {375, 250, 375},  //
        {375, 1000, 750}, // never more than one page
        {0, -80, 0},      // bounced past the start
        {750, 900, 750},  // no page past the last
        {100, 300, 375},  // began between pages (stopped by a finger): nearest page counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIScrollView::pagingTarget(c.start, c.released, 375, 750), c.expected)
            << c.start << " -> " << c.released;
    // With a page size of 0 the released offset comes back unchanged.
    EXPECT_EQ(UIScrollView::pagingTarget(0, 40, 0, 100), 40) << "no page size: where it is";
}

TEST_F(ScrollViewTest, PagingDragFollowsTheFingerThenSettlesReportingEveryStep) {
    // Moving the finger 200 points left moves the content offset 200 points right.
    drag(*strip_, -200, 0);
    // The content follows the finger once it has moved past the threshold.
    ASSERT_FALSE(recorder_->offsets.empty());
    EXPECT_EQ(recorder_->offsets.back(), 200);
    for (double o : recorder_->offsets)
        EXPECT_GT(o, UIScrollView::dragThreshold);
    // Lifting the finger starts the settling animation towards the next page.
    EXPECT_TRUE(strip_->isAnimating());

    recorder_->offsets.clear();
    std::vector<double> seen;
    // Thirty frames of 1/60 second, half a second in all, recording where the strip stands after
    // each.
    for (int frame = 0; frame < 30; ++frame) {
        advance(1.0 / 60);
        seen.push_back(offset());
    }
    EXPECT_EQ(offset(), 375);
    EXPECT_FALSE(strip_->isAnimating());
    EXPECT_GE(recorder_->offsets.size(), 10u) << "steps through the run loop";
    EXPECT_EQ(recorder_->offsets.back(), 375);
    for (std::size_t i = 1; i < recorder_->offsets.size(); ++i)
        EXPECT_GT(recorder_->offsets[i], recorder_->offsets[i - 1]);
    EXPECT_GT(seen[3], 200);
    EXPECT_LT(seen[3], 375) << "still on its way after a few frames";
}

TEST_F(ScrollViewTest, ShortDragGoesBackAndAStoppedDragStaysPut) {
    // 150 points is less than half of 375, so the strip goes back to page 0.
    drag(*strip_, -150, 0);
    advance(1);
    EXPECT_EQ(offset(), 0);

    strip_->setPagingEnabled(false);
    drag(*strip_, -150, 0);
    advance(1);
    // Without paging the strip stays where the finger left it.
    EXPECT_EQ(offset(), 150) << "no paging and no momentum";
}

TEST_F(ScrollViewTest, EndsBounceOrHoldByTheBounceSetting) {
    // A 100-point pull past the start moves the content only 50 points.
    drag(*strip_, 100, 0);
    EXPECT_EQ(offset(), -50) << "half the pull past the start";
    advance(1);
    EXPECT_EQ(offset(), 0);

    strip_->setBounces(false);
    recorder_->offsets.clear();
    // With bouncing off the offset is held at 0, so no scroll is reported.
    drag(*strip_, 100, 0);
    EXPECT_EQ(offset(), 0);
    EXPECT_TRUE(recorder_->offsets.empty()) << "nothing moved, nothing reported";
}

TEST_F(ScrollViewTest, FingerStopsASettlingStripWhichComesToRestOnThePageNearestWhenItLifts) {
    drag(*strip_, -200, 0);
    // Three frames into settling, the strip is between 200 and 375.
    advance(3.0 / 60);
    const double stopped = offset();
    ASSERT_NE(std::fmod(stopped, 375.0), 0.0) << "stopped between pages";
    // A tap stops the moving strip; once the finger lifts, the strip settles on the page its
    // offset rounds to.
    tapAt(CGPointMake(100, 200));
    EXPECT_EQ(offset(), stopped) << "the finger stopped it where it was";
    advance(1);
    EXPECT_EQ(offset(), std::round(stopped / 375) * 375);
}

// Offsets a finger or a settling step gives move the content by whole pixels of the
// screen; where the strip comes to rest is a page, the finger's last pixel or the start.
TEST_F(ScrollViewTest, FingerAndSettlingOffsetsFallOnThePixelGrid) {
    struct Case {
        double scale;
        bool paging;
        double dx;
        double rest;
    };
    // At scale 2, 123.3 points is 246.6 pixels, which rounds to 247, a rest of 123.5; at scale 3
    // it is 369.9 pixels, rounding to 370, a rest of 370 / 3.
    const Case cases[] = {
        {2, true, -200.3, 375},        // on to the next page
        {3, true, -150.2, 0},          // back to the page it began on
        {2, false, -123.3, 123.5},     // where the finger left it, to the nearest pixel
        {3, false, -123.3, 370 / 3.0}, //
        {2, false, 60.3, 0},           // pulled past the start, springing back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", drag " << c.dx);
        // The scale changes per case, so each one checks the grid of its own scale.
        settings().changePlatform([&](PlatformSettings& s) { s.screenScale = c.scale; });
        // Resets the strip so each case drags from the start.
        strip_->setContentOffset(CGPointZero);
        strip_->setPagingEnabled(c.paging);
        recorder_->offsets.clear();
        drag(*strip_, c.dx, 0);
        advance(1);
        ASSERT_FALSE(recorder_->offsets.empty());
        for (double o : recorder_->offsets)
            EXPECT_NEAR(o * c.scale, std::round(o * c.scale), 1e-9) << o;
        EXPECT_DOUBLE_EQ(offset(), c.rest);
    }
}

TEST_F(ScrollViewTest, ProgramOffsetsAreKeptAsGivenAndStepsTowardsThemOnThePixelGrid) {
    strip_->setContentOffset(CGPointMake(10.3, 0));
    // An offset set without animation is kept exactly, off the grid.
    EXPECT_EQ(offset(), 10.3);
    recorder_->offsets.clear();
    strip_->setContentOffset(CGPointMake(100.3, 0), true);
    advance(UIScrollView::animationDuration);
    ASSERT_GT(recorder_->offsets.size(), 2u);
    EXPECT_EQ(recorder_->offsets.back(), 100.3);
    // Every step but the last falls on the half-point grid of scale 2; the last is exactly the
    // requested 100.3.
    for (std::size_t i = 0; i + 1 < recorder_->offsets.size(); ++i)
        EXPECT_NEAR(recorder_->offsets[i] * 2, std::round(recorder_->offsets[i] * 2), 1e-9);
}

TEST_F(ScrollViewTest, ProgramOffsetsAreReportedAnimatedOrNot) {
    strip_->setContentOffset(CGPointMake(750, 0));
    EXPECT_EQ(recorder_->offsets, (std::vector<double>{750}));
    strip_->setContentOffset(CGPointMake(750, 0));
    // Setting the same offset again reports nothing.
    EXPECT_EQ(recorder_->offsets.size(), 1u) << "an unchanged offset is no scroll";

    recorder_->offsets.clear();
    strip_->setContentOffset(CGPointMake(375, 0), true);
    EXPECT_TRUE(recorder_->offsets.empty()) << "the first step comes from the run loop";
    advance(UIScrollView::animationDuration);
    EXPECT_GT(recorder_->offsets.size(), 5u);
    EXPECT_EQ(offset(), 375);

    strip_->setScrollEnabled(false);
    // With scrolling switched off the drag leaves the offset alone.
    drag(*strip_, -200, 0);
    EXPECT_EQ(offset(), 375) << "scrolling switched off";
}

TEST_F(ScrollViewTest, AFingerDraggingRunsTheLoopInTrackingModeUntilItLifts) {
    RunLoop& loop = RunLoop::main();
    int waited = 0;
    // A timer at half a second that runs only in the default mode, to show when the loop leaves
    // that mode.
    loop.schedule(
        loop.now() + 0.5, [&] { ++waited; }, NSDefaultRunLoopMode);
    auto other = std::make_shared<UIScrollView>(CGRectMake(0, 450, 375, 100));
    other->setContentSize(CGSizeMake(750, 100));
    window().addSubview(other);

    window().sendTouch(UITouchPhaseBegan, CGPointMake(300, 200));
    window().sendTouch(UITouchPhaseMoved, CGPointMake(295, 200));
    // A 5-point move has not passed the drag threshold, so the loop stays in the default mode.
    EXPECT_EQ(loop.currentMode(), NSDefaultRunLoopMode) << "a finger that has not dragged yet";
    window().sendTouch(UITouchPhaseMoved, CGPointMake(200, 200));
    EXPECT_EQ(loop.currentMode(), UITrackingRunLoopMode);
    // A second scroll view animates while the first is being dragged, to show that animations
    // still step in tracking mode.
    other->setContentOffset(CGPointMake(375, 0), true);
    advance(1);
    EXPECT_EQ(waited, 0) << "a default-mode timer waits out the drag";
    EXPECT_EQ(other->contentOffset().x, 375) << "animations run in every mode";
    EXPECT_EQ(offset(), 100) << "the content stays with the finger";

    // Lifting restores the default mode, so the waiting timer fires on the next advance, and the
    // strip, 100 points along, settles back on page 0.
    window().sendTouch(UITouchPhaseEnded, CGPointMake(200, 200));
    EXPECT_EQ(loop.currentMode(), NSDefaultRunLoopMode);
    advance(1);
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(offset(), 0) << "settled";

    // A scroll view that goes away in the middle of a drag leaves the loop as it found it.
    window().sendTouch(UITouchPhaseBegan, CGPointMake(300, 200));
    window().sendTouch(UITouchPhaseMoved, CGPointMake(100, 200));
    ASSERT_EQ(loop.currentMode(), UITrackingRunLoopMode);
    strip_->removeFromSuperview();
    // Removing and releasing the strip mid-drag must restore the default mode, or the default-mode
    // timers of later tests would never fire.
    strip_.reset();
    EXPECT_EQ(loop.currentMode(), NSDefaultRunLoopMode);
    window().sendTouch(UITouchPhaseEnded, CGPointMake(100, 200));
}

} // namespace
