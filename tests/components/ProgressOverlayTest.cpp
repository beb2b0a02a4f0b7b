/*
 * Tests a progress overlay that covers its host view: its first state, a fade in and a fade out
 * driven by the run loop, a spinner that turns only while the overlay is shown, and how the
 * spinner and the label sit on a centred panel. SetUp builds a new host and overlay for each test
 * and switches the main run loop to a manual clock, so time moves only when advance() is called.
 * TearDown puts the real clock back. Visibility is judged from the hidden flag together with the
 * layer's presentation opacity, so an overlay that is still fading counts as visible.
 */
#include "platform/components/ProgressOverlay.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/NSStringDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// An overlay over a 294 x 430 card, driven by the manual clock.
class ProgressOverlayTest : public ::testing::Test {
protected:
    // One whole fade. Advancing by half of it catches the animation in the middle; advancing by
    // all of it reaches the end.
    static constexpr double kFade = ProgressOverlay::kFadeDuration;

    void SetUp() override {
        // With the manual clock, no time passes between show() and the next read, so the opacity
        // read right after show(true) is the fade's starting value.
        RunLoop::main().useManualClock(1'000'000);
        // The host's origin is (40, 60), not zero, so the first test can show that the overlay
        // takes the host's bounds (0, 0, 294, 430) and not the host's frame.
        host_ = std::make_shared<UIView>(CGRectMake(40, 60, 294, 430));
        overlay_ = std::make_shared<ProgressOverlay>(host_.get());
        host_->addSubview(overlay_);
        overlay_->setLabelText("正在加载作品");
        // Dimming starts off, so the first test sees a clear background before it switches dimming
        // on.
        overlay_->setDimBackground(false);
    }
    void TearDown() override { RunLoop::main().useRealClock(); }

    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    // The opacity as drawn at the current clock time, which moves while a fade runs.
    double shownAlpha() const { return overlay_->layer()->presentationOpacity(); }
    // Both conditions are needed: a fading-out overlay is not yet hidden but has an opacity above
    // zero, and a hidden overlay counts as not visible whatever its opacity.
    bool visible() const { return !overlay_->isHidden() && shownAlpha() > 0; }

    std::shared_ptr<UIView> host_;
    std::shared_ptr<ProgressOverlay> overlay_;
};

TEST_F(ProgressOverlayTest, CoversItsViewAndStaysHiddenUntilShown) {
    // Only the size comes from the host; the origin is zero because the overlay lies in the host's
    // own coordinates.
    EXPECT_EQ(overlay_->frame(), CGRectMake(0, 0, 294, 430));
    EXPECT_EQ(overlay_->labelText(), "正在加载作品");
    EXPECT_FALSE(overlay_->dimBackground());
    EXPECT_EQ(overlay_->backgroundColor(), UIColor::clearColor()) << "nothing behind is dimmed";
    EXPECT_FALSE(overlay_->isShown());
    EXPECT_FALSE(visible());
    EXPECT_FALSE(overlay_->spinner()->isAnimating());

    overlay_->setDimBackground(true);
    // With dimming on, the background colour gets an alpha of 0.5.
    EXPECT_EQ(overlay_->backgroundColor().alpha(), 0.5);
    // An overlay made with a null host keeps a zero frame.
    EXPECT_EQ(ProgressOverlay(nullptr).frame(), CGRectZero);
}

TEST_F(ProgressOverlayTest, ShowsAndHidesWithAFadeAnyNumberOfTimes) {
    // Three rounds show that each show() starts again from opacity 0 and each hide() ends fully
    // hidden, with nothing left over from the round before.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        overlay_->show(true);
        EXPECT_TRUE(overlay_->isShown());
        EXPECT_FALSE(overlay_->isHidden());
        EXPECT_EQ(shownAlpha(), 0) << "fades in from nothing";
        advance(kFade / 2);
        EXPECT_GT(shownAlpha(), 0);
        EXPECT_LT(shownAlpha(), 1);
        // The two halves add up to a whole fade, so the opacity must have reached exactly 1.
        advance(kFade / 2);
        EXPECT_EQ(shownAlpha(), 1);
        EXPECT_TRUE(overlay_->spinner()->isAnimating());

        overlay_->hide(true);
        EXPECT_FALSE(overlay_->isShown());
        // Half-way through the fade-out the overlay already reports not shown, but it is not yet
        // hidden.
        advance(kFade / 2);
        EXPECT_TRUE(visible()) << "still fading out";
        advance(kFade / 2);
        EXPECT_TRUE(overlay_->isHidden());
        EXPECT_FALSE(overlay_->spinner()->isAnimating());
    }
    // Hiding never detaches the overlay from its host.
    EXPECT_EQ(overlay_->superview(), host_) << "it stays over its view";
}

TEST_F(ProgressOverlayTest, HidingAnOverlayThatIsNotShownDoesNothing) {
    // Neither an animated nor an immediate hide of an overlay that was never shown may start an
    // animation.
    overlay_->hide(true);
    overlay_->hide(false);
    EXPECT_FALSE(overlay_->layer()->hasAnimations());
    EXPECT_TRUE(overlay_->isHidden());

    overlay_->show(false);
    overlay_->hide(false);
    EXPECT_TRUE(overlay_->isHidden()) << "without animation: at once";
    // After an immediate hide, an animated hide finds nothing shown and starts no fade.
    overlay_->hide(true);
    EXPECT_FALSE(overlay_->layer()->hasAnimations());
    advance(kFade);
    EXPECT_TRUE(overlay_->isHidden());
    EXPECT_FALSE(overlay_->isShown());
}

TEST_F(ProgressOverlayTest, ShowingAgainDuringTheFadeOutKeepsItShown) {
    // Timeline: the fade-out starts at t and would end at t + kFade. show() comes at t + kFade/2,
    // and the advance of kFade passes that end point, which must not hide the overlay again.
    overlay_->show(true);
    advance(kFade);
    overlay_->hide(true);
    advance(kFade / 2);
    overlay_->show(true);
    advance(kFade); // the fade-out's end comes and goes
    EXPECT_TRUE(overlay_->isShown());
    EXPECT_FALSE(overlay_->isHidden());
    // Wherever the interrupted fade-out had left the opacity, the new fade-in ends at 1.
    EXPECT_EQ(shownAlpha(), 1);
    EXPECT_TRUE(overlay_->spinner()->isAnimating());
}

TEST_F(ProgressOverlayTest, TheSpinnerTurnsOnlyWhileShown) {
    EXPECT_FALSE(overlay_->spinner()->isAnimating());
    // The spinner starts and stops with the shown state even when there is no animation.
    overlay_->show(false);
    EXPECT_TRUE(overlay_->spinner()->isAnimating());
    overlay_->hide(false);
    EXPECT_FALSE(overlay_->spinner()->isAnimating());
}

TEST_F(ProgressOverlayTest, TheSpinnerAndTheLabelAreCentredOnAPanel) {
    overlay_->layoutIfNeeded();
    const CGRect panel = overlay_->panel()->frame();
    // 147 and 215 are half of 294 and 430, so the panel is centred in the overlay's own
    // coordinates.
    EXPECT_NEAR(CGRectGetMidX(panel), 147, 0.5);
    EXPECT_NEAR(CGRectGetMidY(panel), 215, 0.5);

    const CGRect spinner = overlay_->spinner()->frame();
    const CGRect label = overlay_->label()->frame();
    // The spinner's and the label's frames are in panel coordinates, so being centred means their
    // middle lies at half the panel's width.
    EXPECT_DOUBLE_EQ(CGRectGetMidX(spinner), panel.size.width / 2);
    EXPECT_DOUBLE_EQ(CGRectGetMidX(label), panel.size.width / 2);
    EXPECT_GT(label.origin.y, CGRectGetMaxY(spinner)) << "the label under the spinner";
    // The gap above the spinner equals the gap below the label, so the pair is centred vertically
    // as one block.
    EXPECT_NEAR(spinner.origin.y, panel.size.height - CGRectGetMaxY(label), 1e-9)
        << "equal room above and below";
    TextAttributes attributes;
    attributes.font = overlay_->label()->font();
    // The label is exactly as wide as its text measured in its own font, rounded up to a whole
    // point.
    EXPECT_EQ(label.size.width, std::ceil(sizeWithAttributes("正在加载作品", attributes).width))
        << "the whole text fits";
    EXPECT_FALSE(overlay_->label()->isHidden());

    // With an empty text the label is hidden, and the layout centres the spinner by itself.
    overlay_->setLabelText("");
    overlay_->layoutIfNeeded();
    EXPECT_TRUE(overlay_->label()->isHidden());
    EXPECT_NEAR(CGRectGetMidY(overlay_->spinner()->frame()),
                overlay_->panel()->frame().size.height / 2, 1e-9)
        << "without a text the spinner sits in the middle";
}

} // namespace
} // namespace platform
