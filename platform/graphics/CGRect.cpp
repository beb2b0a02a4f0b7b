/*
 * Rectangle helpers in the Core Graphics manner. Most of them first read the standardised
 * rectangle, so a negative width or height counts as extending left or up from the origin. A
 * rectangle with an infinite origin is the null rectangle: intersection returns it when nothing
 * overlaps, union treats it as "no rectangle", and inset and offset pass it through unchanged.
 * Results of intersection, union, inset and offset are always standardised.
 */
#include "platform/graphics/CGRect.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Moves the origin to the far corner and flips the sign, e.g. x 10 with width -4 becomes x 6 with
// width 4.
CGRect CGRectStandardize(const CGRect& rect) {
    CGRect r = rect;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

CGFloat CGRectGetMinX(const CGRect& rect) {
    return CGRectStandardize(rect).origin.x;
}
CGFloat CGRectGetMinY(const CGRect& rect) {
    return CGRectStandardize(rect).origin.y;
}
CGFloat CGRectGetWidth(const CGRect& rect) {
    // The absolute value equals the standardised width, so the standardised rectangle is not built
    // here.
    return std::fabs(rect.size.width);
}
CGFloat CGRectGetHeight(const CGRect& rect) {
    return std::fabs(rect.size.height);
}
CGFloat CGRectGetMaxX(const CGRect& rect) {
    return CGRectGetMinX(rect) + CGRectGetWidth(rect);
}
CGFloat CGRectGetMaxY(const CGRect& rect) {
    return CGRectGetMinY(rect) + CGRectGetHeight(rect);
}
CGFloat CGRectGetMidX(const CGRect& rect) {
    return CGRectGetMinX(rect) + CGRectGetWidth(rect) / 2;
}
CGFloat CGRectGetMidY(const CGRect& rect) {
    return CGRectGetMinY(rect) + CGRectGetHeight(rect) / 2;
}

// Either coordinate infinite, of either sign, counts as null, not only the exact CGRectNull value.
bool CGRectIsNull(const CGRect& rect) {
    return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

bool CGRectIsEmpty(const CGRect& rect) {
    // Reads the raw size, so a negative-sized rectangle is not empty, but a zero-width one is,
    // whatever its height.
    return CGRectIsNull(rect) || rect.size.width == 0 || rect.size.height == 0;
}

bool CGRectEqualToRect(const CGRect& a, const CGRect& b) {
    return CGRectStandardize(a) == CGRectStandardize(b);
}

bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point) {
    if (CGRectIsEmpty(rect))
        return false;
    return point.x >= CGRectGetMinX(rect) && point.x < CGRectGetMaxX(rect) &&
           point.y >= CGRectGetMinY(rect) && point.y < CGRectGetMaxY(rect);
}

bool CGRectContainsRect(const CGRect& outer, const CGRect& inner) {
    // An empty but non-null inner rectangle lying within the bounds counts as contained.
    if (CGRectIsNull(outer) || CGRectIsNull(inner))
        return false;
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) &&
           CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) &&
           CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) {
    // Rectangles that only touch give a zero-size intersection, which is empty, so they do not
    // intersect: (0,0,10,10) and (10,0,5,5) meet in (10,0,0,5).
    return !CGRectIsEmpty(CGRectIntersection(a, b));
}

CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return CGRectNull;
    const CGFloat minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    const CGFloat minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    const CGFloat maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const CGFloat maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Equal edges pass this test and yield a zero-width or zero-height rectangle rather than null.
    if (maxX < minX || maxY < minY)
        return CGRectNull;
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectUnion(const CGRect& a, const CGRect& b) {
    // Null acts as the identity, so two nulls give null.
    if (CGRectIsNull(a))
        return CGRectStandardize(b);
    if (CGRectIsNull(b))
        return CGRectStandardize(a);
    const CGFloat minX = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    const CGFloat minY = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    const CGFloat maxX = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const CGFloat maxY = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectInset(const CGRect& rect, CGFloat dx, CGFloat dy) {
    if (CGRectIsNull(rect))
        return CGRectNull;
    CGRect r = CGRectStandardize(rect);
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // Shrinking past zero gives null, e.g. width 10 inset by 6 gives -2. An inset of exactly 5
    // gives width 0, which is empty but kept. A negative dx or dy grows the rectangle.
    if (r.size.width < 0 || r.size.height < 0)
        return CGRectNull;
    return r;
}

CGRect CGRectOffset(const CGRect& rect, CGFloat dx, CGFloat dy) {
    if (CGRectIsNull(rect))
        return CGRectNull;
    CGRect r = CGRectStandardize(rect);
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

} // namespace platform
