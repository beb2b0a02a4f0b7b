/*
 * Tests for CGPath: building shapes, bounds, length, trimming by fraction of length,
 * interpolation, copying, and whether a path encloses area. twoSegments gives two unjoined pieces
 * of 10 and 30 points, so a fraction of the 40-point total maps to exact points. Trimming results
 * are checked through polylines, one point list per piece.
 */
#include "platform/graphics/CGPath.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

CGPath twoSegments() {
    // Two unjoined pieces of 10 and 30 points.
    CGPath path;
    path.moveToPoint(0, 0);
    path.addLineToPoint(10, 0);
    path.moveToPoint(100, 0);
    path.addLineToPoint(100, 30);
    return path;
}

TEST(CGPathTest, ShapesAndTheirBounds) {
    EXPECT_EQ(CGPath::createWithEllipseInRect(CGRectMake(58, 336, 8, 8)).boundingBox(),
              CGRectMake(58, 336, 8, 8));
    EXPECT_EQ(CGPath::createWithRoundedRect(CGRectMake(0, 0, 40, 20), 10, 10).boundingBox(),
              CGRectMake(0, 0, 40, 20));
    const CGPath rect = CGPath::createWithRect(CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(rect.boundingBox(), CGRectMake(1, 2, 3, 4));
    // Perimeter of a 3 by 4 rectangle: 2 × (3 + 4) = 14.
    EXPECT_DOUBLE_EQ(rect.length(), 14);
    // An empty path has the null rectangle as its bounds.
    EXPECT_TRUE(CGRectIsNull(CGPath().boundingBox()));
}

TEST(CGPathTest, ALineWithoutAStartBeginsThere) {
    CGPath path;
    path.addLineToPoint(5, 5);
    ASSERT_EQ(path.elements().size(), 1u);
    // With no current point, the line's end is stored as a MoveTo, so the path has one element and
    // no segment.
    EXPECT_EQ(path.elements()[0].type, CGPath::ElementType::MoveTo);
}

TEST(CGPathTest, TrimmingFollowsTheLengthAcrossSubpaths) {
    const CGPath path = twoSegments();
    EXPECT_DOUBLE_EQ(path.length(), 40);
    // The whole range gives back an equal path, and an empty range gives an empty one.
    EXPECT_EQ(path.trimmed(0, 1), path);
    EXPECT_TRUE(path.trimmed(0, 0).isEmpty());

    // Half of 40 points: all of the first piece and 10 points of the second.
    const auto half = path.trimmed(0, 0.5).polylines();
    ASSERT_EQ(half.size(), 2u);
    EXPECT_EQ(half[0].back(), CGPointMake(10, 0));
    EXPECT_EQ(half[1].front(), CGPointMake(100, 0));
    EXPECT_EQ(half[1].back(), CGPointMake(100, 10));

    // 0.125 × 40 = 5 and 0.25 × 40 = 10, both inside the first piece, so one polyline from (5, 0)
    // to (10, 0).
    const auto tail = path.trimmed(0.125, 0.25).polylines(); // points 5 to 10
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0].front(), CGPointMake(5, 0));
    EXPECT_EQ(tail[0].back(), CGPointMake(10, 0));
}

TEST(CGPathTest, InterpolationOfLikePathsAndOfUnlikeOnes) {
    const CGPath flat = CGPath::createWithRect(CGRectMake(10, 100, 10, 0));
    const CGPath bar = CGPath::createWithRect(CGRectMake(10, 20, 10, 80));
    // flat has zero height at y 100 and bar spans y 20 to 100; halfway the top is at 60 and the
    // height is 40.
    EXPECT_EQ(CGPath::interpolate(flat, bar, 0.5).boundingBox(), CGRectMake(10, 60, 10, 40));
    EXPECT_EQ(CGPath::interpolate(flat, bar, 1), bar);
    const CGPath oval = CGPath::createWithEllipseInRect(CGRectMake(0, 0, 4, 4));
    // The oval's elements do not match the rectangle's, so the result is the target path whole,
    // even at 0.5.
    EXPECT_EQ(CGPath::interpolate(oval, bar, 0.5), bar);
}

TEST(CGPathTest, CopiesDoNotShareLaterPieces) {
    CGPath growing;
    growing.moveToPoint(0, 0);
    growing.addLineToPoint(1, 1);
    const CGPath first = growing;
    growing.moveToPoint(1, 1);
    growing.addLineToPoint(2, 0);
    // first was copied before the second piece was added, so it keeps 2 elements while growing has
    // 4.
    EXPECT_EQ(first.elements().size(), 2u);
    EXPECT_EQ(growing.elements().size(), 4u);
    // Translating moves the bounds of the unit diagonal by (5, 5).
    EXPECT_EQ(first.translated(5, 5).boundingBox(), CGRectMake(5, 5, 1, 1));
}

} // namespace

namespace platform {
namespace {

TEST(CGPathArea, OnlySubpathsOfThreePointsOrCurvesEncloseAnything) {
    CGPath empty;
    CGPath segments; // disjoint two-point pieces, as charts stroke them
    segments.moveToPoint(CGPointMake(0, 0));
    segments.addLineToPoint(CGPointMake(10, 10));
    segments.moveToPoint(CGPointMake(10, 10));
    segments.addLineToPoint(CGPointMake(20, 0));
    CGPath triangle;
    triangle.moveToPoint(CGPointMake(0, 0));
    triangle.addLineToPoint(CGPointMake(10, 10));
    triangle.addLineToPoint(CGPointMake(20, 0));
    CGPath curve;
    curve.moveToPoint(CGPointMake(0, 0));
    curve.addCurveToPoint(CGPointMake(0, 10), CGPointMake(10, 10), CGPointMake(10, 0));
    CGPath rect;
    rect.addRect(CGRectMake(0, 0, 5, 5));

    EXPECT_FALSE(empty.enclosesArea());
    // Each piece has only two points, so nothing is enclosed even though the pieces touch.
    EXPECT_FALSE(segments.enclosesArea());
    EXPECT_TRUE(triangle.enclosesArea());
    // One curve between two end points still encloses area.
    EXPECT_TRUE(curve.enclosesArea());
    EXPECT_TRUE(rect.enclosesArea());
}

} // namespace
} // namespace platform
