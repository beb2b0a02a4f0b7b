/*
 * Tests how touches sent to a headless window reach controls, gesture recognisers and views. The
 * fixture puts a full-window background view with a tap recogniser behind a 100 x 50 button,
 * counting background taps and button presses in two counters that the cases reset or check. touch
 * sends single phases so a test can act between them, while tap, tapAt, drag and dragFrom from
 * HeadlessTest send whole gestures. The cases cover the slop around a control, touches while the
 * application ignores events, cancellation, hit testing, which recogniser wins, and a scroll view
 * taking over a touch from a control.
 */
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIButton.h"
#include "tests/support/HeadlessTest.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A window holding one 100 x 50 button at (50, 100), over a background view that
// counts its own taps.
class TouchDeliveryTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        background_ = std::make_shared<UIView>(window().bounds());
        background_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
            [this](UITapGestureRecognizer&) { ++backgroundTaps_; }));
        window().addSubview(background_);
        button_ = std::make_shared<UIButton>(CGRectMake(50, 100, 100, 50));
        // Counts presses only on touch-up inside.
        button_->addTarget([this](UIControl&) { ++presses_; }, UIControlEventTouchUpInside);
        background_->addSubview(button_);
    }

    // Sends a single phase at a window point.
    void touch(UITouchPhase phase, CGPoint point) { window().sendTouch(phase, point); }

    std::shared_ptr<UIView> background_;
    std::shared_ptr<UIButton> button_;
    int presses_ = 0;
    int backgroundTaps_ = 0;
};

TEST_F(TouchDeliveryTest, TouchUpInsideNeedsTheReleaseOverTheControl) {
    struct Case {
        const char* name;
        CGPoint release;
        int presses;
    };
    // The button spans y from 100 to 150, so a release one point inside the slop below it still
    // presses and one point beyond it does not.
    const Case cases[] = {
        {"inside", {100, 125}, 1},
        {"just outside, within the slop", {100, 150 + UIControl::touchSlop - 1}, 1},
        {"beyond the slop", {100, 150 + UIControl::touchSlop + 1}, 0},
        {"far away", {300, 600}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presses_ = 0;
        touch(UITouchPhaseBegan, CGPointMake(100, 125));
        EXPECT_TRUE(button_->isHighlighted());
        touch(UITouchPhaseMoved, c.release);
        // The highlight follows whether the finger is within the slop.
        EXPECT_EQ(button_->isHighlighted(), c.presses == 1);
        touch(UITouchPhaseEnded, c.release);
        EXPECT_FALSE(button_->isHighlighted());
        EXPECT_EQ(presses_, c.presses);
        // The background's recogniser never fires while the button holds the touch.
        EXPECT_EQ(backgroundTaps_, 0) << "the control keeps the touch to itself";
    }
}

TEST_F(TouchDeliveryTest, TouchesAreDroppedWhileTheApplicationIgnoresThem) {
    auto& application = UIApplication::sharedApplication();
    const CGPoint on = CGPointMake(100, 125);
    const CGPoint beside = CGPointMake(300, 600);
    struct Case {
        const char* name;
        // When the application ignores events: before the finger goes down, and until
        // before it lifts (false: until after).
        bool fromBeforeDown;
        bool untilBeforeUp;
    };
    const Case cases[] = {
        {"down and up while ignoring", true, false},
        {"down while ignoring, up after", true, true},
        {"down before, up while ignoring", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is run over the button and over the background, so neither the control nor the
        // recogniser may react.
        for (const CGPoint point : {on, beside}) {
            presses_ = 0;
            backgroundTaps_ = 0;
            if (c.fromBeforeDown)
                application.beginIgnoringInteractionEvents();
            touch(UITouchPhaseBegan, point);
            if (!c.fromBeforeDown)
                application.beginIgnoringInteractionEvents();
            if (c.untilBeforeUp)
                application.endIgnoringInteractionEvents();
            touch(UITouchPhaseEnded, point);
            if (!c.untilBeforeUp)
                application.endIgnoringInteractionEvents();
            // Every begin is matched by an end, so the application stops ignoring events after
            // each pass.
            EXPECT_FALSE(application.isIgnoringInteractionEvents());
            EXPECT_FALSE(button_->isHighlighted());
            EXPECT_EQ(presses_, 0);
            EXPECT_EQ(backgroundTaps_, 0);
        }
        // Once ignoring has ended, the next taps reach the button and the background again.
        tapAt(on);
        tapAt(beside);
        EXPECT_EQ(presses_, 1) << "the next touch is delivered";
        EXPECT_EQ(backgroundTaps_, 1);
    }
}

TEST_F(TouchDeliveryTest, CancelledTouchSendsNothing) {
    touch(UITouchPhaseBegan, CGPointMake(100, 125));
    touch(UITouchPhaseCancelled, CGPointMake(100, 125));
    EXPECT_EQ(presses_, 0);
    EXPECT_FALSE(button_->isHighlighted());
}

TEST_F(TouchDeliveryTest, HitTestingSkipsViewsThatCannotBeTouched) {
    struct Case {
        const char* name;
        std::function<void(UIView&)> change;
    };
    // An alpha of 0.005 is treated as invisible to touches.
    const Case cases[] = {
        {"hidden", [](UIView& v) { v.setHidden(true); }},
        {"transparent", [](UIView& v) { v.setAlpha(0.005); }},
        {"not interactive", [](UIView& v) { v.setUserInteractionEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cover over the button that takes touches only while it is touchable.
        auto cover = std::make_shared<UIView>(CGRectMake(0, 0, 375, 300));
        window().addSubview(cover);
        // Added last, the cover is on top of the button and takes the hit.
        EXPECT_EQ(window().hitTest(CGPointMake(100, 125)), cover);
        c.change(*cover);
        EXPECT_EQ(window().hitTest(CGPointMake(100, 125)), button_);
        presses_ = 0;
        tapAt(CGPointMake(100, 125));
        EXPECT_EQ(presses_, 1);
        cover->removeFromSuperview();
    }
    // Also a view that cannot be touched hides nothing of its own below it.
    background_->setUserInteractionEnabled(false);
    // The button is a subview of the background, so it is skipped too and the window itself is
    // hit.
    EXPECT_EQ(window().hitTest(CGPointMake(100, 125)), window().shared_from_this());
}

TEST_F(TouchDeliveryTest, TapRecogniserFiresOnTheViewAndItsPlainSubviews) {
    auto label = std::make_shared<UIView>(CGRectMake(0, 300, 100, 30));
    background_->addSubview(label);
    // The label has no recogniser and is no control, so the tap goes to the background's
    // recogniser.
    tap(*label);
    tapAt(CGPointMake(300, 500));
    EXPECT_EQ(backgroundTaps_, 2);
    EXPECT_EQ(presses_, 0);
    tap(*button_);
    EXPECT_EQ(backgroundTaps_, 2) << "a control under the finger takes the touch";
    EXPECT_EQ(presses_, 1);
}

TEST_F(TouchDeliveryTest, FingerThatMovesIsNoTap) {
    // A move of exactly the limit still counts as a tap; one point more does not.
    dragFrom(CGPointMake(300, 500), 0, TouchDispatcher::tapMovementLimit);
    EXPECT_EQ(backgroundTaps_, 1) << "within the limit";
    dragFrom(CGPointMake(300, 500), 0, TouchDispatcher::tapMovementLimit + 1);
    EXPECT_EQ(backgroundTaps_, 1);
}

TEST_F(TouchDeliveryTest, NearestRecogniserWinsAndTheHitViewSeesACancel) {
    // A container with its own recogniser, holding a plain view that records its touches.
    class Recorder : public UIView {
    public:
        using UIView::UIView;
        // Records only that the touch ended or was cancelled.
        void touchesEnded(const UITouch&) override { ended = true; }
        void touchesCancelled(const UITouch&) override { cancelled = true; }
        bool ended = false;
        bool cancelled = false;
    };
    auto container = std::make_shared<UIView>(CGRectMake(0, 400, 200, 100));
    int containerTaps = 0;
    container->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([&](UITapGestureRecognizer& r) {
            // The recogniser reports the view it is attached to, not the view under the finger.
            EXPECT_EQ(r.view(), container.get());
            ++containerTaps;
        }));
    auto inner = std::make_shared<Recorder>(CGRectMake(10, 10, 50, 50));
    container->addSubview(inner);
    background_->addSubview(container);

    // The container's recogniser is nearer to the touched view than the background's, so it alone
    // fires and the touched view is sent a cancel instead of an end.
    tap(*inner);
    EXPECT_EQ(containerTaps, 1);
    EXPECT_EQ(backgroundTaps_, 0);
    EXPECT_TRUE(inner->cancelled);
    EXPECT_FALSE(inner->ended);
}

TEST_F(TouchDeliveryTest, DragThatScrollsCancelsTheControlsTouch) {
    auto scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 200, 375, 200));
    scrollView->setContentSize(CGSizeMake(1000, 200));
    auto inner = std::make_shared<UIButton>(CGRectMake(10, 10, 100, 100));
    int innerPresses = 0;
    inner->addTarget([&](UIControl&) { ++innerPresses; }, UIControlEventTouchUpInside);
    scrollView->addSubview(inner);
    window().addSubview(scrollView);

    // A 5-point move stays below the scroll view's drag threshold, so the touch remains the
    // button's.
    drag(*inner, 5, 0);
    EXPECT_EQ(innerPresses, 1) << "a small movement is still a press";
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);

    // Past the threshold the scroll view takes the touch: the button is un-highlighted and not
    // pressed, and the content moves by the whole drag.
    drag(*inner, -(UIScrollView::dragThreshold + 5), 0);
    EXPECT_EQ(innerPresses, 1) << "the scroll view took the touch";
    EXPECT_FALSE(inner->isHighlighted());
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(UIScrollView::dragThreshold + 5, 0));

    // The content is no taller than the scroll view, so a vertical drag scrolls nothing, and it
    // has moved too far to be a press.
    drag(*inner, 0, -100);
    EXPECT_EQ(innerPresses, 1) << "no drag across an axis that does not scroll, and no press";
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(UIScrollView::dragThreshold + 5, 0));
}

} // namespace
