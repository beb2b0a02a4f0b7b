/*
 * A point as two doubles that start at zero and compare member by member, with a constexpr maker.
 */
#pragma once

namespace platform {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    bool operator==(const CGPoint&) const = default;
};

inline constexpr CGPoint CGPointZero{};

inline constexpr CGPoint CGPointMake(CGFloat x, CGFloat y) {
    return CGPoint{x, y};
}

} // namespace platform
