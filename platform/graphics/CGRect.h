#pragma once

#include "platform/graphics/CGPoint.h"
#include "platform/graphics/CGSize.h"

#include <limits>

namespace platform {

// A rectangle in points, origin at the top left, y growing downwards. The helpers
// accept negative sizes as Core Graphics does (by reading the standardised rectangle).
struct CGRect {
    CGPoint origin;
    CGSize size;

    bool operator==(const CGRect&) const = default;
};

inline constexpr CGRect CGRectZero{};
// What the intersection of two rectangles that do not meet gives.
inline constexpr CGRect CGRectNull{
    {std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()}, {0, 0}};

inline constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return CGRect{{x, y}, {width, height}};
}

CGRect CGRectStandardize(const CGRect& rect);
CGFloat CGRectGetMinX(const CGRect& rect);
CGFloat CGRectGetMidX(const CGRect& rect);
CGFloat CGRectGetMaxX(const CGRect& rect);
CGFloat CGRectGetMinY(const CGRect& rect);
CGFloat CGRectGetMidY(const CGRect& rect);
CGFloat CGRectGetMaxY(const CGRect& rect);
CGFloat CGRectGetWidth(const CGRect& rect);
CGFloat CGRectGetHeight(const CGRect& rect);
bool CGRectIsNull(const CGRect& rect);
bool CGRectIsEmpty(const CGRect& rect);
bool CGRectEqualToRect(const CGRect& a, const CGRect& b);
// The point must lie inside or on the top or left edge (the bottom and right edges are out).
bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point);
bool CGRectContainsRect(const CGRect& outer, const CGRect& inner);
bool CGRectIntersectsRect(const CGRect& a, const CGRect& b);
CGRect CGRectIntersection(const CGRect& a, const CGRect& b);
CGRect CGRectUnion(const CGRect& a, const CGRect& b);
CGRect CGRectInset(const CGRect& rect, CGFloat dx, CGFloat dy);
CGRect CGRectOffset(const CGRect& rect, CGFloat dx, CGFloat dy);

} // namespace platform
