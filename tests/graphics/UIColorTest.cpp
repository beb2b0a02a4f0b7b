/*
 * Checks that rgb takes integer components on a 0 to 255 scale, divides each by 255, clamps values
 * outside that range and gives an opaque colour equal to colorWithRed with alpha 1; for example
 * 241 becomes 241 / 255 and 300 becomes 1.
 */
#include "platform/graphics/UIColor.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Rgb, ScalesEachComponentBy255AndIsOpaque) {
    const struct {
        int red, green, blue;
        double r, g, b;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 1, 1, 1},
        {241, 107, 35, 241 / 255.0, 107 / 255.0, 35 / 255.0},
        {0, 122, 255, 0, 122 / 255.0, 1},
        // Out of range clamps as every colour does.
        {300, -5, 128, 1, 0, 128 / 255.0},
    };
    for (const auto& c : cases) {
        const UIColor colour = rgb(c.red, c.green, c.blue);
        EXPECT_EQ(colour, UIColor::colorWithRed(c.r, c.g, c.b, 1))
            << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(colour.alpha(), 1);
    }
}

} // namespace
} // namespace platform
