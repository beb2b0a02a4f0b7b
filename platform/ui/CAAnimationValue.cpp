/*
 * Blends two animation values of the same kind, component by component, at a progress t.
 */
#include "platform/ui/CAAnimationValue.h"

namespace platform {

namespace {
// A linear blend: mix(10, 20, 0.25) is 12.5. t is not clamped, so values outside 0–1 extrapolate.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
} // namespace

CAAnimationValue interpolate(const CAAnimationValue& from, const CAAnimationValue& to, double t) {
    // Values of different kinds cannot be blended, so the end value shows at once; this includes
    // an unset monostate on either side.
    if (from.index() != to.index())
        return to;
    if (const auto* a = std::get_if<double>(&from))
        return mix(*a, std::get<double>(to), t);
    if (const auto* a = std::get_if<CGRect>(&from)) {
        const CGRect& b = std::get<CGRect>(to);
        return CGRectMake(mix(a->origin.x, b.origin.x, t), mix(a->origin.y, b.origin.y, t),
                          mix(a->size.width, b.size.width, t),
                          mix(a->size.height, b.size.height, t));
    }
    if (const auto* a = std::get_if<UIColor>(&from)) {
        const UIColor& b = std::get<UIColor>(to);
        // Going through colorWithRed clamps each blended component back into 0–1.
        return UIColor::colorWithRed(mix(a->red(), b.red(), t), mix(a->green(), b.green(), t),
                                     mix(a->blue(), b.blue(), t), mix(a->alpha(), b.alpha(), t));
    }
    if (const auto* a = std::get_if<CGPath>(&from))
        return CGPath::interpolate(*a, std::get<CGPath>(to), t);
    // Reached when both sides are monostate, so the result stays unset.
    return to;
}

} // namespace platform
