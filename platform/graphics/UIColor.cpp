/*
 * Builds colours whose components always lie in 0–1. The named colours pass fixed in-range values
 * straight to the private constructor. colorWithRed, colorWithWhite and rgb clamp every component
 * the caller gives, and colorWithAlphaComponent clamps only the new alpha.
 */
#include "platform/graphics/UIColor.h"

#include <algorithm>

namespace platform {

namespace {
double unit(double v) {
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha) {
    return UIColor(unit(red), unit(green), unit(blue), unit(alpha));
}

UIColor UIColor::colorWithWhite(double white, double alpha) {
    return colorWithRed(white, white, white, alpha);
}

UIColor UIColor::blackColor() {
    return UIColor(0, 0, 0, 1);
}
UIColor UIColor::whiteColor() {
    return UIColor(1, 1, 1, 1);
}
UIColor UIColor::grayColor() {
    return UIColor(0.5, 0.5, 0.5, 1);
}
UIColor UIColor::redColor() {
    return UIColor(1, 0, 0, 1);
}
UIColor UIColor::orangeColor() {
    return UIColor(1, 0.5, 0, 1);
}
UIColor UIColor::clearColor() {
    return UIColor(0, 0, 0, 0);
}

UIColor UIColor::colorWithAlphaComponent(double alpha) const {
    return UIColor(red_, green_, blue_, unit(alpha));
}

// Dividing by 255.0 turns integers into fractions, so rgb(255, 128, 0) is (1, about 0.502, 0, 1).
// Values outside 0–255 are clamped by colorWithRed, so 300 gives 1 and -5 gives 0.
UIColor rgb(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

} // namespace platform
