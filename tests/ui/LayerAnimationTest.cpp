/*
 * Tests CAShapeLayer animations against a manual clock. Each test adds CABasicAnimations by key
 * path, moves time with advance, and compares the layer's presentation values, which follow the
 * animation, with its model values, which stay put. Rendering into a RecordingContext shows what
 * is drawn at that moment. SetUp builds the straight segment most tests animate.
 */
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/CAShapeLayer.h"

#include "ManualClockTest.h"
#include "tests/support/Printers.h"

#include <vector>

using namespace platform;

namespace {

class LayerAnimationTest : public ManualClockTest {
protected:
    // A segment from (62, 340) to (132, 220), 2 points wide, drawn in over 2 s.
    void SetUp() override {
        ManualClockTest::SetUp();
        segment_ = CAShapeLayer::layer();
        CGPath path;
        path.moveToPoint(62, 340);
        path.addLineToPoint(132, 220);
        segment_->setPath(path);
        segment_->setLineWidth(2);
        segment_->setStrokeColor(UIColor::colorWithRed(241 / 255.0, 107 / 255.0, 35 / 255.0, 1));
    }

    // Animates strokeEnd from 0 to 1, drawing the segment in from its start.
    static std::shared_ptr<CABasicAnimation> strokeIn(double seconds) {
        auto animation = CABasicAnimation::animationWithKeyPath("strokeEnd");
        animation->setFromValue(0.0);
        animation->setToValue(1.0);
        animation->setDuration(seconds);
        return animation;
    }

    std::vector<StrokeOp> render() {
        RecordingContext context;
        segment_->renderInContext(context);
        return context.strokes();
    }

    std::shared_ptr<CAShapeLayer> segment_;
};

// Halfway through the 2-second animation the stroke ends halfway along the segment: 62 + 0.5 * 70
// = 97 and 340 - 0.5 * 120 = 280. needsRender stays true while the animation runs, and
// markRendered clears it once the animation has finished.
TEST_F(LayerAnimationTest, StrokeEndMovesWithTheClockAndTheStrokeFollows) {
    segment_->addAnimation(strokeIn(2.0), "");
    EXPECT_EQ(segment_->presentationStrokeEnd(), 0);
    EXPECT_TRUE(render().empty()) << "nothing drawn in yet";

    advance(1.0);
    EXPECT_DOUBLE_EQ(segment_->presentationStrokeEnd(), 0.5);
    EXPECT_EQ(segment_->strokeEnd(), 1) << "the model value is the final one";
    const auto half = render();
    ASSERT_EQ(half.size(), 1u);
    const auto line = half[0].path.polylines();
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].front(), CGPointMake(62, 340));
    EXPECT_NEAR(line[0].back().x, 97, 1e-9);
    EXPECT_NEAR(line[0].back().y, 280, 1e-9);
    EXPECT_EQ(half[0].lineWidth, 2);
    EXPECT_TRUE(segment_->needsRender());

    advance(1.0);
    EXPECT_FALSE(segment_->hasAnimations()) << "removed on completion";
    EXPECT_EQ(segment_->presentationStrokeEnd(), 1);
    ASSERT_EQ(render().size(), 1u);
    EXPECT_EQ(render()[0].path, segment_->path());
    segment_->markRendered();
    EXPECT_FALSE(segment_->needsRender());
}

// Only the from path is set, so the bar grows to its model path. At 0.5 s the top is 420 + 0.5 *
// (20 - 420) = 220 and the height 0.5 * 400 = 200, with the bottom fixed at 420.
TEST_F(LayerAnimationTest, PathAnimationGrowsABarFromTheBaseline) {
    auto bar = CAShapeLayer::layer();
    bar->setFillColor(UIColor::colorWithRed(240 / 255.0, 107 / 255.0, 36 / 255.0, 1));
    bar->setPath(CGPath::createWithRect(CGRectMake(45, 20, 10, 400)));
    auto grow = CABasicAnimation::animationWithKeyPath("path");
    grow->setFromValue(CGPath::createWithRect(CGRectMake(45, 420, 10, 0)));
    grow->setDuration(1.0);
    bar->addAnimation(grow, "");

    advance(0.5);
    EXPECT_EQ(bar->presentationPath().boundingBox(), CGRectMake(45, 220, 10, 200));
    RecordingContext context;
    bar->renderInContext(context);
    ASSERT_EQ(context.fills().size(), 1u);
    EXPECT_EQ(context.fills()[0].path.boundingBox(), CGRectMake(45, 220, 10, 200));
    EXPECT_TRUE(context.strokes().empty()) << "no stroke colour, no stroke";
    advance(0.5);
    EXPECT_EQ(bar->presentationPath(), bar->path());
}

// Adding under "draw" again replaces the first animation, which reports didStop with false at the
// next clock step, not at the moment it is replaced. The empty key adds animations without listing
// them among the keys. The replacement starts from the 0.5 showing at one second, and removing all
// animations returns the presentation to the model value 1.
TEST_F(LayerAnimationTest, KeysReplaceUnkeyedAnimationsAddUp) {
    std::vector<bool> reports;
    auto first = strokeIn(2.0);
    first->setDidStop([&](bool finished) { reports.push_back(finished); });
    segment_->addAnimation(first, "draw");
    segment_->addAnimation(strokeIn(2.0), "");
    segment_->addAnimation(strokeIn(2.0), "");
    EXPECT_EQ(segment_->animationKeys(), std::vector<std::string>{"draw"});
    ASSERT_TRUE(segment_->animationForKey("draw"));
    EXPECT_NE(segment_->animationForKey("draw"), first) << "added as a copy";

    advance(1.0);
    auto second = strokeIn(1.0);
    second->setFromValue(CAAnimationValue{}); // from what shows now
    segment_->addAnimation(second, "draw");
    EXPECT_TRUE(reports.empty());
    advance(0);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(segment_->presentationStrokeEnd(), 0.5);

    segment_->removeAllAnimations();
    EXPECT_FALSE(segment_->hasAnimations());
    EXPECT_EQ(segment_->presentationStrokeEnd(), 1);
}

TEST_F(LayerAnimationTest, UnsetEndsComeFromTheLayer) {
    // Ends left unset are filled in from the layer's strokeEnd when the animation is added, 0.2
    // here, so the later change to 0.6 shows only once the animation ends.
    segment_->setStrokeEnd(0.2);
    auto animation = CABasicAnimation::animationWithKeyPath("strokeEnd");
    animation->setDuration(1.0);
    segment_->addAnimation(animation, "a");
    segment_->setStrokeEnd(0.6); // a layer's own setter does not stop its animations
    const auto added = segment_->animationForKey("a");
    ASSERT_TRUE(added);
    EXPECT_EQ(std::get<double>(added->fromValue()), 0.2);
    EXPECT_EQ(std::get<double>(added->toValue()), 0.2);
    advance(1.0);
    EXPECT_EQ(segment_->presentationStrokeEnd(), 0.6);

    // A key path the layer does not have animates nothing and still ends.
    auto unknown = CABasicAnimation::animationWithKeyPath("position");
    bool ended = false;
    // didStop receives true: the animation counts as finished even though no property moved.
    unknown->setDidStop([&](bool finished) { ended = finished; });
    segment_->addAnimation(unknown, "p");
    advance(0.25); // the default duration
    EXPECT_TRUE(ended);
}

} // namespace
