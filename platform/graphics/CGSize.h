/*
 * A size as two doubles that start at zero and compare member by member, with a constexpr maker.
 */
#pragma once

#include "platform/graphics/CGPoint.h"

namespace platform {

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    bool operator==(const CGSize&) const = default;
};

inline constexpr CGSize CGSizeZero{};

inline constexpr CGSize CGSizeMake(CGFloat width, CGFloat height) {
    return CGSize{width, height};
}

} // namespace platform
