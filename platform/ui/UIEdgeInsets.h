#pragma once

namespace platform {

// Distances inward from the four edges of a rectangle.
struct UIEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const UIEdgeInsets&) const = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsMake(double top, double left, double bottom,
                                               double right) {
    return UIEdgeInsets{top, left, bottom, right};
}

} // namespace platform
