#include "platform/ui/CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double bezier(double a, double b, double t) {
    // One coordinate of a cubic from 0 to 1 with the control values a and b.
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}
} // namespace

CAMediaTimingFunction CAMediaTimingFunction::functionWithName(std::string_view name) {
    if (name == kCAMediaTimingFunctionEaseIn)
        return {0.42, 0, 1, 1};
    if (name == kCAMediaTimingFunctionEaseOut)
        return {0, 0, 0.58, 1};
    if (name == kCAMediaTimingFunctionEaseInEaseOut)
        return {0.42, 0, 0.58, 1};
    if (name == kCAMediaTimingFunctionDefault)
        return {0.25, 0.1, 0.25, 1};
    return {};
}

CAMediaTimingFunction CAMediaTimingFunction::functionWithControlPoints(double x1, double y1,
                                                                       double x2, double y2) {
    return {std::clamp(x1, 0.0, 1.0), y1, std::clamp(x2, 0.0, 1.0), y2};
}

double CAMediaTimingFunction::progressAt(double time) const {
    const double x = std::clamp(time, 0.0, 1.0);
    if ((x1_ == y1_ && x2_ == y2_) || x == 0 || x == 1)
        return x;
    // x(t) grows monotonically for control x in [0, 1]: bisect for t, then read y(t).
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if (bezier(x1_, x2_, mid) < x)
            lo = mid;
        else
            hi = mid;
    }
    return bezier(y1_, y2_, (lo + hi) / 2);
}

} // namespace platform
