/*
 * Tests for CairoContext, a CGContext that draws into a cairo context, checked by reading pixels
 * back. The fixture gives a 40 by 40 pixel ARGB32 surface at device scale 2, so each point covers
 * 2 by 2 pixels, and pixel() reads the one at a point's coordinates. Each test draws through a
 * context in its own block, so the context is gone before pixels are read. The picture test uses
 * painted() to draw each scene twice, with and without a CGRasterSlot, and compares the results
 * channel by channel.
 */
#include "platform/graphics/CairoContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// A 20 x 20 point surface at scale 2, cleared to transparent.
class CairoContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
        // Device scale 2 lets drawing use point coordinates while the surface holds twice as many
        // pixels each way.
        cairo_surface_set_device_scale(surface_, 2, 2);
        cr_ = cairo_create(surface_);
    }
    void TearDown() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    // The pixel at the point's pixel (scale 2), as 0xAARRGGBB premultiplied.
    std::uint32_t pixel(double x, double y) {
        // Flushed so that drawing still pending on the surface reaches the memory read below.
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y * 2) * stride);
        return row[static_cast<int>(x * 2)];
    }
    // The top byte of 0xAARRGGBB.
    static unsigned alphaOf(std::uint32_t p) { return p >> 24; }

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

TEST_F(CairoContextTest, FillsClipsAndTranslates) {
    {
        CairoContext context(cr_);
        context.saveGState();
        // The clip and the red fill sit between save and restore, so the later blue fill is not
        // clipped.
        context.clipToRect(CGRectMake(0, 0, 10, 20));
        context.setFillColor(UIColor::redColor());
        context.fillRect(CGRectMake(0, 0, 20, 10));
        context.restoreGState();
        // Moving the origin down 10 points puts the blue rectangle at points 10 to 20 both ways.
        context.translateCTM(0, 10);
        context.setFillColor(UIColor::colorWithRed(0, 0, 1, 1));
        context.fillRect(CGRectMake(10, 0, 10, 10));
    }
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    // x 15 lies past the clip's width of 10.
    EXPECT_EQ(pixel(15, 5), 0u) << "clipped";
    EXPECT_EQ(pixel(15, 15), 0xFF0000FFu) << "drawn below the moved origin";
    // Left of the blue rectangle and below the red one.
    EXPECT_EQ(pixel(5, 15), 0u);
}

TEST_F(CairoContextTest, AlphaAndTransparencyLayers) {
    {
        CairoContext context(cr_);
        // The alpha applies to the plain fill and to the layer as a whole.
        context.setAlpha(0.5);
        context.fillRect(CGRectMake(0, 0, 10, 10));
        // Two overlapping fills in a group at 0.5 show as one fill at 0.5.
        context.beginTransparencyLayer();
        context.fillRect(CGRectMake(10, 0, 10, 10));
        context.fillRect(CGRectMake(10, 0, 10, 10));
        // The layer merges both fills at full alpha, then shows them at 0.5, about 128; two
        // separate fills at 0.5 would reach 1 − 0.5 × 0.5 = 0.75, about 191.
        context.endTransparencyLayer();
    }
    EXPECT_NEAR(alphaOf(pixel(5, 5)), 128, 1);
    EXPECT_NEAR(alphaOf(pixel(15, 5)), 128, 1);
}

TEST_F(CairoContextTest, DashedLinesLeaveGaps) {
    {
        CairoContext context(cr_);
        context.setLineWidth(2);
        // Phase 0 with 4 on and 4 off: x 0 to 4 inked, 4 to 8 a gap, 8 to 12 inked, so samples at
        // 2, 6 and 10 fall in each.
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
        // Each of the 2 source pixels spans 10 points; x 2 and 18 stay clear of where the two may
        // blend, and y 15 is below the rectangle.
        context.drawImage(image, CGRectMake(0, 0, 20, 10));
    }
    EXPECT_EQ(pixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(18, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(10, 15), 0u);
}

// A `side` x `side` picture with detail at every pixel; `tint` tells two apart.
std::shared_ptr<UIImage> detailed(int side, std::uint32_t tint) {
    // Each pixel gets (i × 37) % 256 in the low byte, so neighbours differ and any scaling shows.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | tint | static_cast<std::uint32_t>((i * 37) % 256);
    return std::make_shared<UIImage>(side, side, std::move(pixels));
}

// The 40 x 40 pixels of `draw` painted onto a fresh transparent surface at scale 2.
std::vector<std::uint32_t> painted(const std::function<void(CGContext&)>& draw) {
    // A fresh surface per call, so every scene starts from transparent.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    cairo_surface_set_device_scale(surface, 2, 2);
    cairo_t* cr = cairo_create(surface);
    {
        CairoContext context(cr);
        draw(context);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<std::uint32_t> pixels;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < 40; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
        pixels.insert(pixels.end(), row, row + 40);
    }
    cairo_surface_destroy(surface);
    return pixels;
}

// The largest difference in any of the four bytes of any pixel; 256 when the sizes differ, above
// any channel's difference.
int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b[i] >> shift) & 0xFF)));
    return largest;
}

// A picture drawn smaller than its pixels is scaled once to the pixels it covers, and
// that copy shows what drawing from all its pixels shows; another picture or another
// size is scaled again, never shown from the old copy.
TEST(CairoContextPictureTest, APictureShownSmallerIsScaledOnceAndNeverShownStale) {
    const auto first = detailed(64, 0x00FF0000);
    const auto second = detailed(64, 0x0000FF00);
    struct Case {
        const char* what;
        std::shared_ptr<UIImage> image;
        CGRect rect;
        double alpha;
        bool keepsTheCopy; // the copy made by the previous draw
    };
    // 64 by 64 pixels into 10 by 10 points, which is 20 by 20 surface pixels, so the picture is
    // scaled down. The move from (2, 3) to (4.5, 1) is 5 and −4 pixels, whole pixels, so the copy
    // stays; alpha leaves it alone, while another picture or size needs a new one.
    const Case cases[] = {
        {"first draw", first, CGRectMake(2, 3, 10, 10), 1, false},
        {"again", first, CGRectMake(2, 3, 10, 10), 1, true},
        {"moved by whole pixels", first, CGRectMake(4.5, 1, 10, 10), 1, true},
        {"translucent", first, CGRectMake(4.5, 1, 10, 10), 0.5, true},
        {"another picture", second, CGRectMake(4.5, 1, 10, 10), 1, false},
        {"another size", second, CGRectMake(4.5, 1, 15, 12), 1, false},
    };
    // One slot serves every case, so each case finds the copy the previous one left.
    const auto slot = std::make_shared<CGRasterSlot>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CGRetainedRaster* before = slot->get();
        const auto shown = painted([&](CGContext& context) {
            context.setAlpha(c.alpha);
            context.drawImage(c.image, c.rect, slot);
        });
        const auto direct = painted([&](CGContext& context) {
            context.setAlpha(c.alpha);
            context.drawImage(c.image, c.rect);
        });
        // Filtered in two steps, a channel may round one step apart.
        EXPECT_LE(largestDifference(shown, direct), 1);
        ASSERT_NE(slot->get(), nullptr) << "the scaled copy is kept";
        // The copy counts as kept only when the slot still holds the same pointer as before this
        // case.
        EXPECT_EQ(slot->get() == before, c.keepsTheCopy);
    }

    // Not smaller than its pixels: drawn from them as they are.
    const auto tiny = detailed(4, 0x000000FF);
    // 4 by 4 pixels into 20 by 20 points, 40 by 40 pixels, is larger than the source, so passing
    // the slot must not change a single pixel.
    const auto large = painted(
        [&](CGContext& context) { context.drawImage(tiny, CGRectMake(0, 0, 20, 20), slot); });
    EXPECT_EQ(large, painted([&](CGContext& context) {
                  context.drawImage(tiny, CGRectMake(0, 0, 20, 20));
              }));
}

TEST_F(CairoContextTest, TextIsPaintedInsideItsRectangle) {
    {
        CairoContext context(cr_);
        TextAttributes attributes;
        attributes.font = UIFont::boldSystemFontOfSize(9);
        // Two glyphs at size 9 in a rectangle 20 points wide and 10 high.
        context.drawText("用用", CGRectMake(0, 0, 20, 10), attributes);
    }
    int inked = 0;
    // Half-point steps visit every pixel of the rectangle: 40 × 20 samples.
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
        // The rectangle covers 2 to 10 points and the offset is 6, so the shadow copy covers 8 to
        // 16.
        context.drawShadow(CGPath::createWithRect(CGRectMake(2, 2, 8, 8)), UIColor::blackColor(),
                           CGSizeMake(6, 6), 2);
    }
    EXPECT_GT(alphaOf(pixel(12, 12)), 200u) << "inside the offset copy";
    EXPECT_EQ(alphaOf(pixel(3, 3)), 0u) << "the path itself is not filled";
    // x 16.5 is just past the copy's edge, where the blur leaves partial alpha.
    const unsigned edge = alphaOf(pixel(16.5, 12));
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u) << "a blurred edge";
}

} // namespace
