#pragma once

namespace platform {

// An RGB colour with alpha, each component from 0 to 1. A value type: what the platform
// hands around as a colour object is copied here.
class UIColor {
public:
    // Clear.
    constexpr UIColor() = default;

    static UIColor colorWithRed(double red, double green, double blue, double alpha);
    static UIColor colorWithWhite(double white, double alpha);

    static UIColor blackColor();
    static UIColor whiteColor();
    static UIColor grayColor(); // 50 % white
    static UIColor redColor();
    static UIColor orangeColor(); // (1, 0.5, 0)
    static UIColor clearColor();

    UIColor colorWithAlphaComponent(double alpha) const;

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }

    bool operator==(const UIColor&) const = default;

private:
    constexpr UIColor(double red, double green, double blue, double alpha)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    double red_ = 0;
    double green_ = 0;
    double blue_ = 0;
    double alpha_ = 0;
};

// An opaque colour from 0-255 components, as design specs give them.
UIColor rgb(int red, int green, int blue);

} // namespace platform
