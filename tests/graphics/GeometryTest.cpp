/*
 * Checks the rectangle helpers against fixed cases: intersection, union and the intersects test
 * over a table of rectangle pairs, the edges of a rectangle given with negative width and height,
 * which points on its edges a rectangle contains, and inset, offset, emptiness and rectangle
 * containment. Each test builds its inputs with CGRectMake and compares the results by equality,
 * CGRectEqualToRect or CGRectIsNull, so the tests share no state and can run in any order.
 */
#include "platform/graphics/CGRect.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One row of the table: two rectangles, what their intersection and union must equal, and whether
// CGRectIntersectsRect must report them as intersecting.
struct PairCase {
    const char* name;
    CGRect a;
    CGRect b;
    CGRect intersection;
    CGRect unionRect;
    bool intersects;
};

TEST(CGRectTest, IntersectionAndUnion) {
    // In the "negative size" row, (10, 10, -10, -10) is read as (0, 0, 10, 10), so against (5, 5,
    // 10, 10) it meets in (5, 5, 5, 5) and the union spans (0, 0, 15, 15).
    const PairCase cases[] = {
        {"overlap", CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10), CGRectMake(5, 5, 5, 5),
         CGRectMake(0, 0, 15, 15), true},
        {"inside", CGRectMake(0, 0, 10, 10), CGRectMake(2, 3, 4, 5), CGRectMake(2, 3, 4, 5),
         CGRectMake(0, 0, 10, 10), true},
        {"apart", CGRectMake(0, 0, 10, 10), CGRectMake(20, 0, 5, 5), CGRectNull,
         CGRectMake(0, 0, 25, 10), false},
        // Touching edges meet in an empty rectangle: not an intersection that counts.
        {"touching", CGRectMake(0, 0, 10, 10), CGRectMake(10, 0, 5, 5), CGRectMake(10, 0, 0, 5),
         CGRectMake(0, 0, 15, 10), false},
        {"negative size", CGRectMake(10, 10, -10, -10), CGRectMake(5, 5, 10, 10),
         CGRectMake(5, 5, 5, 5), CGRectMake(0, 0, 15, 15), true},
        {"null", CGRectNull, CGRectMake(1, 2, 3, 4), CGRectNull, CGRectMake(1, 2, 3, 4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null expectation is checked with CGRectIsNull on both sides, so the "apart" and "null"
        // rows pass without relying on CGRectEqualToRect to call two null rectangles equal.
        EXPECT_TRUE(CGRectEqualToRect(CGRectIntersection(c.a, c.b), c.intersection) ||
                    (CGRectIsNull(c.intersection) && CGRectIsNull(CGRectIntersection(c.a, c.b))));
        EXPECT_EQ(CGRectUnion(c.a, c.b), c.unionRect);
        EXPECT_EQ(CGRectIntersectsRect(c.a, c.b), c.intersects);
    }
}

TEST(CGRectTest, EdgesOfAStandardisedRectangle) {
    const CGRect r = CGRectMake(30, 40, -20, -10); // the rectangle (10, 30, 20, 10)
    // With x 30 and width -20 the rectangle spans x 10 to 30, so its middle is 20; the same holds
    // for y, which spans 30 to 40.
    EXPECT_EQ(CGRectGetMinX(r), 10);
    EXPECT_EQ(CGRectGetMidX(r), 20);
    EXPECT_EQ(CGRectGetMaxX(r), 30);
    EXPECT_EQ(CGRectGetMinY(r), 30);
    EXPECT_EQ(CGRectGetMidY(r), 35);
    EXPECT_EQ(CGRectGetMaxY(r), 40);
    EXPECT_EQ(CGRectGetWidth(r), 20);
    EXPECT_EQ(CGRectGetHeight(r), 10);
    EXPECT_TRUE(CGRectEqualToRect(r, CGRectMake(10, 30, 20, 10)));
}

TEST(CGRectTest, ContainsPointIncludesTopLeftEdgesOnly) {
    const CGRect r = CGRectMake(0, 0, 10, 10);
    // Points on the left and top edges count as inside and points on the right or bottom edge do
    // not, so 9.99 is inside and 10 is outside.
    const std::pair<CGPoint, bool> cases[] = {
        {{0, 0}, true},   {{5, 5}, true},   {{9.99, 9.99}, true},
        {{10, 5}, false}, {{5, 10}, false}, {{-0.1, 5}, false},
    };
    for (const auto& [point, inside] : cases)
        EXPECT_EQ(CGRectContainsPoint(r, point), inside) << point.x << "," << point.y;
    // A rectangle of zero width contains no point, not even its own origin.
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 0, 10), {0, 0}));
}

TEST(CGRectTest, InsetOffsetAndEmptiness) {
    EXPECT_EQ(CGRectInset(CGRectMake(0, 0, 10, 20), 2, 3), CGRectMake(2, 3, 6, 14));
    EXPECT_EQ(CGRectInset(CGRectMake(0, 0, 10, 20), -1, -1), CGRectMake(-1, -1, 12, 22));
    // Insetting a width of 10 by 6 on each side leaves -2, which gives the null rectangle rather
    // than a negative width.
    EXPECT_TRUE(CGRectIsNull(CGRectInset(CGRectMake(0, 0, 10, 20), 6, 0)));
    EXPECT_EQ(CGRectOffset(CGRectMake(1, 2, 3, 4), 10, -2), CGRectMake(11, 0, 3, 4));
    EXPECT_TRUE(CGRectIsEmpty(CGRectZero));
    EXPECT_TRUE(CGRectIsEmpty(CGRectNull));
    EXPECT_FALSE(CGRectIsEmpty(CGRectMake(0, 0, 1, 1)));
    EXPECT_TRUE(CGRectContainsRect(CGRectMake(0, 0, 10, 10), CGRectMake(0, 0, 10, 10)));
    // The second rectangle reaches x 15, past the right edge at 10, so it is not contained even
    // though it starts inside.
    EXPECT_FALSE(CGRectContainsRect(CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 1)));
}

} // namespace
