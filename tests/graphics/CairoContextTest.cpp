#include "platform/graphics/CairoContext.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace platform;

namespace {

// A 20 x 20 point surface at scale 2, cleared to transparent.
class CairoContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
        cairo_surface_set_device_scale(surface_, 2, 2);
        cr_ = cairo_create(surface_);
    }
    void TearDown() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    // The pixel at the point's pixel (scale 2), as 0xAARRGGBB premultiplied.
    std::uint32_t pixel(double x, double y) {
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y * 2) * stride);
        return row[static_cast<int>(x * 2)];
    }
    static unsigned alphaOf(std::uint32_t p) { return p >> 24; }

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

TEST_F(CairoContextTest, FillsClipsAndTranslates) {
    {
        CairoContext context(cr_);
        context.saveGState();
        context.clipToRect(CGRectMake(0, 0, 10, 20));
        context.setFillColor(UIColor::redColor());
        context.fillRect(CGRectMake(0, 0, 20, 10));
        context.restoreGState();
        context.translateCTM(0, 10);
        context.setFillColor(UIColor::colorWithRed(0, 0, 1, 1));
        context.fillRect(CGRectMake(10, 0, 10, 10));
    }
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(15, 5), 0u) << "clipped";
    EXPECT_EQ(pixel(15, 15), 0xFF0000FFu) << "drawn below the moved origin";
    EXPECT_EQ(pixel(5, 15), 0u);
}

TEST_F(CairoContextTest, AlphaAndTransparencyLayers) {
    {
        CairoContext context(cr_);
        context.setAlpha(0.5);
        context.fillRect(CGRectMake(0, 0, 10, 10));
        // Two overlapping fills in a group at 0.5 show as one fill at 0.5.
        context.beginTransparencyLayer();
        context.fillRect(CGRectMake(10, 0, 10, 10));
        context.fillRect(CGRectMake(10, 0, 10, 10));
        context.endTransparencyLayer();
    }
    EXPECT_NEAR(alphaOf(pixel(5, 5)), 128, 1);
    EXPECT_NEAR(alphaOf(pixel(15, 5)), 128, 1);
}

TEST_F(CairoContextTest, DashedLinesLeaveGaps) {
    {
        CairoContext context(cr_);
        context.setLineWidth(2);
        context.setLineDash(0, {4, 4});
        context.moveToPoint(0, 5);
        context.addLineToPoint(20, 5);
        context.strokePath();
    }
    EXPECT_EQ(alphaOf(pixel(2, 5)), 255u);
    EXPECT_EQ(alphaOf(pixel(6, 5)), 0u);
    EXPECT_EQ(alphaOf(pixel(10, 5)), 255u);
}

TEST_F(CairoContextTest, ImagesAreScaledIntoTheirRectangle) {
    // A 2 x 1 image: opaque red on the left, opaque green on the right.
    auto image =
        std::make_shared<UIImage>(2, 1, std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00});
    {
        CairoContext context(cr_);
        context.drawImage(image, CGRectMake(0, 0, 20, 10));
    }
    EXPECT_EQ(pixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(18, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(10, 15), 0u);
}

TEST_F(CairoContextTest, TextIsPaintedInsideItsRectangle) {
    {
        CairoContext context(cr_);
        TextAttributes attributes;
        attributes.font = UIFont::boldSystemFontOfSize(9);
        context.drawText("用用", CGRectMake(0, 0, 20, 10), attributes);
    }
    int inked = 0;
    for (double y = 0; y < 10; y += 0.5)
        for (double x = 0; x < 20; x += 0.5)
            inked += alphaOf(pixel(x, y)) > 0;
    EXPECT_GT(inked, 20);
    int below = 0;
    for (double x = 0; x < 20; x += 0.5)
        below += alphaOf(pixel(x, 15)) > 0;
    EXPECT_EQ(below, 0);
}

TEST_F(CairoContextTest, AShadowIsASoftCopyOfThePathBesideIt) {
    {
        CairoContext context(cr_);
        context.drawShadow(CGPath::createWithRect(CGRectMake(2, 2, 8, 8)), UIColor::blackColor(),
                           CGSizeMake(6, 6), 2);
    }
    EXPECT_GT(alphaOf(pixel(12, 12)), 200u) << "inside the offset copy";
    EXPECT_EQ(alphaOf(pixel(3, 3)), 0u) << "the path itself is not filled";
    const unsigned edge = alphaOf(pixel(16.5, 12));
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u) << "a blurred edge";
}

} // namespace
