#pragma once

#include <string_view>

namespace platform {

inline constexpr std::string_view kCAMediaTimingFunctionLinear = "linear";
inline constexpr std::string_view kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr std::string_view kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr std::string_view kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr std::string_view kCAMediaTimingFunctionDefault = "default";

// The pace of an animation: a cubic Bézier from (0, 0) to (1, 1) mapping elapsed time to
// progress, both from 0 to 1.
class CAMediaTimingFunction {
public:
    // Linear.
    CAMediaTimingFunction() = default;
    // An unknown name gives the linear function.
    static CAMediaTimingFunction functionWithName(std::string_view name);
    static CAMediaTimingFunction functionWithControlPoints(double x1, double y1, double x2,
                                                           double y2);

    double progressAt(double time) const;

    bool operator==(const CAMediaTimingFunction&) const = default;

private:
    CAMediaTimingFunction(double x1, double y1, double x2, double y2)
        : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

    double x1_ = 0;
    double y1_ = 0;
    double x2_ = 1;
    double y2_ = 1;
};

} // namespace platform
