/*
 * Tests for UIView's block animations, run on the manual clock of ManualClockTest, so each test
 * moves time itself with advance. Each test starts an animation with animateWithDuration. It then
 * compares two values: the model value the view reports at once, and the presentation value its
 * layer shows as time moves. Every completion call is recorded into a vector. Completions are
 * expected only after advance runs: true when every animated property reached its end, false when
 * one was interrupted or replaced, or its view went away.
 */
#include "platform/ui/UIView.h"

#include "ManualClockTest.h"
#include "tests/support/Printers.h"

#include <optional>
#include <vector>

using namespace platform;

namespace {

class ViewAnimationTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        // Every test starts from this 100 x 100, fully opaque view at the origin, so the start
        // values in the expectations below are frame (0, 0, 100, 100) and alpha 1.
        view_ = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    }

    // The completion's reports, in order.
    std::function<void(bool)> recordInto(std::vector<bool>& reports) {
        // Captures the vector by reference, so the vector must outlive every animation the
        // completion is handed to; each test keeps it on its own stack for the whole test.
        return [&reports](bool finished) { reports.push_back(finished); };
    }

    // Read the layer's presentation values, which move with time, unlike frame() and alpha(),
    // which hold the model value set in the block.
    CGRect shownFrame() const { return view_->layer()->presentationFrame(); }
    double shownAlpha() const { return view_->layer()->presentationOpacity(); }

    std::shared_ptr<UIView> view_;
};

TEST_F(ViewAnimationTest, ModelAtOnceShownValueOverTheDurationCompletionAtTheEnd) {
    std::vector<bool> reports;
    UIView::animateWithDuration(
        0.5,
        [&] {
            view_->setFrame(CGRectMake(100, 200, 300, 400));
            view_->setAlpha(0);
        },
        recordInto(reports));
    // The block's changes land in the model at once, while the layer still shows the start values
    // until time moves.
    EXPECT_EQ(view_->frame(), CGRectMake(100, 200, 300, 400));
    EXPECT_EQ(view_->alpha(), 0);
    EXPECT_EQ(shownFrame(), CGRectMake(0, 0, 100, 100));
    EXPECT_EQ(shownAlpha(), 1);

    advance(0.25); // half-way: the ease-in-ease-out curve is at half too
    const CGRect half = shownFrame();
    // Half-way, each value sits at the mean of start and end: x 0 to 100 gives 50, y 0 to 200
    // gives 100, width 100 to 300 gives 200, height 100 to 400 gives 250, alpha 1 to 0 gives 0.5.
    EXPECT_NEAR(half.origin.x, 50, 1e-6);
    EXPECT_NEAR(half.origin.y, 100, 1e-6);
    EXPECT_NEAR(half.size.width, 200, 1e-6);
    EXPECT_NEAR(half.size.height, 250, 1e-6);
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-6);
    advance(0.1);
    // At 0.35 s, 0.7 of the duration, x must already be more than 10 points past its half-way 50,
    // gained in a tenth of a second.
    EXPECT_GT(shownFrame().origin.x, 60) << "the curve is steepest in the middle";
    EXPECT_TRUE(reports.empty());

    // 0.25 + 0.1 + 0.15 reaches the full 0.5 s, and both properties share the one completion.
    advance(0.15);
    EXPECT_EQ(reports, std::vector<bool>{true}) << "one completion for both properties";
    EXPECT_EQ(shownFrame(), view_->frame());
    EXPECT_FALSE(view_->layer()->hasAnimations());
}

TEST_F(ViewAnimationTest, SettingThePropertyAgainInterruptsTheAnimation) {
    std::vector<bool> reports;
    UIView::animateWithDuration(
        1.0, [&] { view_->setAlpha(0); }, recordInto(reports));
    advance(0.5);
    // Setting alpha outside any animation block replaces the running animation, so the shown value
    // jumps straight to 0.8.
    view_->setAlpha(0.8);
    EXPECT_EQ(shownAlpha(), 0.8);
    EXPECT_TRUE(reports.empty()) << "reported through the run loop";
    // advance(0) moves no time but lets pending run-loop work run, which delivers the false
    // report; the later full second brings no second report.
    advance(0);
    EXPECT_EQ(reports, std::vector<bool>{false});
    advance(1.0);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ViewAnimationTest, ANewAnimationOfThePropertyStartsFromWhatShows) {
    std::vector<bool> first;
    std::vector<bool> second;
    UIView::animateWithDuration(
        1.0,
        [&] {
            view_->setCenter({150, 50});
        },
        recordInto(first));
    advance(0.5);
    const CGRect shown = shownFrame();
    // A centre of (150, 50) on a 100-wide view puts origin.x at 100, so half-way shows 50.
    EXPECT_NEAR(shown.origin.x, 50, 1e-6);

    UIView::animateWithDuration(
        1.0,
        [&] {
            view_->setCenter({50, 50});
        },
        recordInto(second));
    // The second animation starts from the shown x of 50, not the model's 100, so nothing jumps;
    // its half-way point is then (50 + 0) / 2 = 25.
    EXPECT_EQ(shownFrame(), shown) << "no jump";
    advance(0);
    EXPECT_EQ(first, std::vector<bool>{false});
    advance(0.5);
    EXPECT_NEAR(shownFrame().origin.x, 25, 1e-6);
    advance(0.5);
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(shownFrame(), CGRectMake(0, 0, 100, 100));
}

TEST_F(ViewAnimationTest, ACompletionWaitsForEveryPropertyAndLearnsOfAnyInterruption) {
    auto other = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    std::vector<bool> reports;
    UIView::animateWithDuration(
        1.0,
        [&] {
            view_->setAlpha(0.5);
            other->setBackgroundColor(UIColor::redColor());
        },
        recordInto(reports));
    advance(0.5);
    EXPECT_EQ(other->layer()->presentationBackgroundColor().alpha(), 0.5);
    // Interrupting only the colour does not finish the shared completion; it waits until the alpha
    // also ends at 1.0 s, then reports false because one part was cut short.
    other->setBackgroundColor(UIColor::whiteColor());
    advance(0);
    EXPECT_TRUE(reports.empty()) << "the alpha still runs";
    advance(0.5);
    EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(ViewAnimationTest, NothingToAnimateCompletesOnTheNextTurn) {
    struct Case {
        const char* name;
        double duration;
        std::function<void()> animations;
    };
    const Case cases[] = {
        {"zero duration", 0, [&] { view_->setAlpha(0.3); }},
        {"no change", 0.5, [] {}},
        {"no block", 0.5, nullptr},
        {"not animatable", 0.5, [&] { view_->setHidden(true); }},
    };
    // Each case must start no layer animation and report true only on the next turn. The first
    // case sets alpha to 0.3 at once through zero duration; the later cases leave alpha alone, so
    // 0.3 is what the checks after the loop see.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> reports;
        UIView::animateWithDuration(c.duration, c.animations, recordInto(reports));
        EXPECT_TRUE(reports.empty());
        EXPECT_FALSE(view_->layer()->hasAnimations());
        advance(0);
        EXPECT_EQ(reports, std::vector<bool>{true});
    }
    EXPECT_EQ(view_->alpha(), 0.3);
    EXPECT_EQ(shownAlpha(), 0.3);
}

TEST_F(ViewAnimationTest, AnimationsOfAGoneViewReportNotFinished) {
    std::vector<bool> reports;
    UIView::animateWithDuration(
        1.0, [&] { view_->setAlpha(0); }, recordInto(reports));
    // Drops the test's only reference to the view while its animation runs; the completion still
    // comes on the next turn, reports false, and comes only once.
    view_.reset();
    advance(0);
    EXPECT_EQ(reports, std::vector<bool>{false});
    advance(2);
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
