/*
 * Tests RecordingContext, which keeps drawing calls as records in place of drawing them. Strokes,
 * fills and texts each carry the colour, width, dash, alpha and translation in force when they
 * were made, and ops() keeps the sequence of save, restore, group and stroke operations as
 * variants. The tests cover capturing state, save and restore with translation, rectangle
 * shortcuts, text at a point or in a rectangle, and the UIGraphics current-context stack. They
 * also cover transparency layers, replaying one recording into another context and unwind.
 */
#include "platform/graphics/RecordingContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Flattens every polyline of a path into one list, so a recorded path can be compared with a plain
// vector of points.
std::vector<CGPoint> points(const CGPath& path) {
    std::vector<CGPoint> all;
    for (const auto& line : path.polylines())
        all.insert(all.end(), line.begin(), line.end());
    return all;
}

TEST(RecordingContextTest, StrokesCarryTheStateTheyWereMadeWith) {
    RecordingContext context;
    context.setStrokeColor(UIColor::grayColor());
    context.setLineWidth(0.5);
    context.setAlpha(0.4);
    context.moveToPoint(40, 20);
    context.addLineToPoint(330, 20);
    context.strokePath();

    context.setStrokeColor(UIColor::redColor());
    context.setLineWidth(1);
    context.setLineDash(0, {10, 5});
    context.moveToPoint(40, 220);
    context.addLineToPoint(330, 220);
    context.strokePath();
    // The path was used up by the previous stroke, so this call must not add a third record.
    context.strokePath(); // nothing left to stroke

    const auto strokes = context.strokes();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(points(strokes[0].path), (std::vector<CGPoint>{{40, 20}, {330, 20}}));
    EXPECT_EQ(strokes[0].color, UIColor::grayColor());
    EXPECT_EQ(strokes[0].lineWidth, 0.5);
    EXPECT_EQ(strokes[0].alpha, 0.4);
    EXPECT_TRUE(strokes[0].dash.empty());
    EXPECT_EQ(strokes[1].color, UIColor::redColor());
    EXPECT_EQ(strokes[1].dash, (std::vector<double>{10, 5}));
    // The alpha of 0.4 set before the first stroke still applies to the second because state lasts
    // until it is changed; the dash, set later, appears only on the second stroke.
    EXPECT_EQ(strokes[1].alpha, 0.4);
}

TEST(RecordingContextTest, SaveRestoreAndTranslation) {
    RecordingContext context;
    context.setFillColor(UIColor::orangeColor());
    context.saveGState();
    // The ellipse box (-4, -4, 8, 8) moved by (100, 50) is recorded as (96, 46, 8, 8), so recorded
    // paths already include the translation.
    context.translateCTM(100, 50);
    context.setFillColor(UIColor::whiteColor());
    context.fillEllipseInRect(CGRectMake(-4, -4, 8, 8));
    context.restoreGState();
    // After the one matching restore, the fill colour is orange again and the origin is back at
    // zero; the extra restore changes neither.
    context.restoreGState(); // more restores than saves: ignored
    context.fillRect(CGRectMake(0, 0, 10, 10));

    const auto fills = context.fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].path.boundingBox(), CGRectMake(96, 46, 8, 8));
    EXPECT_EQ(fills[0].color, UIColor::whiteColor());
    EXPECT_EQ(fills[1].path.boundingBox(), CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(fills[1].color, UIColor::orangeColor());
    EXPECT_EQ(context.origin(), CGPointZero);
}

TEST(RecordingContextTest, RectangleShortcutsLeaveTheCurrentPathAlone) {
    RecordingContext context;
    context.moveToPoint(0, 0);
    context.addLineToPoint(5, 0);
    // fillRect records a fill of its own rectangle, so the stroke that follows still finds the
    // open path from (0, 0) to (5, 0).
    context.fillRect(CGRectMake(1, 1, 2, 2));
    context.strokePath();
    ASSERT_EQ(context.strokes().size(), 1u);
    EXPECT_EQ(points(context.strokes()[0].path), (std::vector<CGPoint>{{0, 0}, {5, 0}}));
}

TEST(RecordingContextTest, TextsAtAPointAndInARectangle) {
    RecordingContext context;
    TextAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(10);
    attributes.foregroundColor = UIColor::grayColor();
    attributes.alignment = NSTextAlignmentLeft;
    // The translation (0, 10) moves the text point (118, 420) to (118, 430) and the rectangle's y
    // from 360 to 370.
    context.translateCTM(0, 10);
    context.drawText("08点", CGPointMake(118, 420), attributes);
    context.drawText("5.0", CGRectMake(0, 360, 40, 40), attributes);

    const auto texts = context.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].atPoint);
    EXPECT_EQ(texts[0].rect.origin, CGPointMake(118, 430));
    // Text drawn at a point is given a rectangle whose size is its measured size with the same
    // attributes.
    EXPECT_EQ(texts[0].rect.size, sizeWithAttributes("08点", attributes));
    EXPECT_EQ(texts[0].attributes, attributes);
    EXPECT_FALSE(texts[1].atPoint);
    EXPECT_EQ(texts[1].rect, CGRectMake(0, 370, 40, 40));
    EXPECT_EQ(texts[1].text, "5.0");
}

TEST(RecordingContextTest, StringDrawingGoesToTheCurrentContextOnly) {
    // With no context pushed, the drawing call is dropped.
    drawAtPoint("lost", CGPointZero, TextAttributes{}); // no context: nothing happens
    RecordingContext context;
    // Pushing makes the context current, and popping leaves none, since the stack was empty
    // before.
    UIGraphicsPushContext(context);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), &context);
    drawInRect("第1层", CGRectMake(1, 2, 3, 4), TextAttributes{});
    UIGraphicsPopContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    ASSERT_EQ(context.texts().size(), 1u);
    EXPECT_EQ(context.texts()[0].text, "第1层");
}

TEST(RecordingContextTest, TransparencyLayerStartsAtFullAlphaAndRestores) {
    RecordingContext context;
    context.setAlpha(0.5);
    // Inside the layer alpha starts at 1; the 0.5 in force at begin is recorded on the
    // BeginGroupOp so the group as a whole is blended with it.
    context.beginTransparencyLayer();
    EXPECT_EQ(context.alpha(), 1);
    context.setStrokeColor(UIColor::redColor());
    context.strokeRect(CGRectMake(0, 0, 1, 1));
    context.endTransparencyLayer();
    EXPECT_EQ(context.alpha(), 0.5);
    // The red stroke colour set inside the layer does not survive its end; the colour is back to
    // black.
    EXPECT_EQ(context.strokeColor(), UIColor::blackColor());

    const auto& ops = context.ops();
    // Setting state records no operation: only the begin, the one stroke and the end are kept.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(std::get<BeginGroupOp>(ops[0]).alpha, 0.5);
    EXPECT_EQ(std::get<StrokeOp>(ops[1]).alpha, 1);
    EXPECT_TRUE(std::holds_alternative<EndGroupOp>(ops[2]));
}

TEST(RecordingContextTest, ReplayMovesGeometryAndAppliesAlphaOutsideGroups) {
    RecordingContext picture;
    picture.fillRect(CGRectMake(0, 0, 10, 10));
    picture.setAlpha(0.5);
    picture.beginTransparencyLayer();
    picture.fillRect(CGRectMake(1, 1, 1, 1));
    picture.endTransparencyLayer();

    RecordingContext target;
    target.translateCTM(20, 30);
    target.setAlpha(0.5);
    // Replaying moves each shape by the target's (20, 30) and multiplies alphas by its 0.5, so the
    // picture's plain fill gets 0.5 and its group's 0.5 becomes 0.25.
    target.drawOps(picture.ops());
    const auto fills = target.fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].path.boundingBox(), CGRectMake(20, 30, 10, 10));
    EXPECT_EQ(fills[0].alpha, 0.5);
    EXPECT_EQ(std::get<BeginGroupOp>(target.ops()[1]).alpha, 0.25);
    EXPECT_EQ(fills[1].alpha, 1) << "inside a group the group carries the alpha";
}

TEST(RecordingContextTest, UnwindClosesWhatADrawingLeftOpen) {
    RecordingContext context;
    context.saveGState();
    context.beginTransparencyLayer();
    context.saveGState();
    // unwind must add a restore for each of the two saves still open and an end for the one open
    // group; the counts below then net to zero.
    context.unwind();
    int saves = 0;
    int groups = 0;
    for (const auto& op : context.ops()) {
        saves += std::holds_alternative<SaveOp>(op) - std::holds_alternative<RestoreOp>(op);
        groups += std::holds_alternative<BeginGroupOp>(op) - std::holds_alternative<EndGroupOp>(op);
    }
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(groups, 0);
}

} // namespace
