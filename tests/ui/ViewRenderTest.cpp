/*
 * Rendering tests for the view tree. Views, layers and controls are rendered with renderInContext
 * into a RecordingContext, which keeps each drawing operation. The tests then check the order,
 * geometry and attributes of fills, clips, translucent groups, shadows, text and images. MarkView
 * draws one 1 x 1 square at a fixed place and notes whether it was handed the current context,
 * which shows where each view's drawing lands once its frame offset applies. The last test instead
 * paints through CairoContext onto a real pixel surface and compares bytes.
 */
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Draws a mark (a filled 1 x 1 square at the given place) and checks the current context.
class MarkView : public UIView {
public:
    MarkView(const CGRect& frame, CGPoint mark) : UIView(frame), mark_(mark) {}
    void drawRect(CGContext& context, const CGRect& rect) override {
        // True only when UIGraphicsGetCurrentContext returns the very context drawRect received,
        // so a render must make its context current before calling drawRect.
        sawCurrentContext = UIGraphicsGetCurrentContext() == &context;
        sawRect = rect;
        context.setFillColor(UIColor::orangeColor());
        context.fillRect(CGRectMake(mark_.x, mark_.y, 1, 1));
    }
    bool sawCurrentContext = false;
    CGRect sawRect;

private:
    CGPoint mark_;
};

// The bounding box of each fill, in drawing order, which is what the order tests compare.
std::vector<CGRect> fillBoxes(const RecordingContext& context) {
    std::vector<CGRect> boxes;
    for (const auto& fill : context.fills())
        boxes.push_back(fill.path.boundingBox());
    return boxes;
}

TEST(ViewRenderTest, BackgroundThenDrawingThenSublayersAndSubviewsInOrder) {
    auto root = std::make_shared<MarkView>(CGRectMake(0, 0, 100, 100), CGPointMake(1, 1));
    root->setBackgroundColor(UIColor::whiteColor());
    auto below = std::make_shared<MarkView>(CGRectMake(10, 20, 30, 30), CGPointMake(2, 2));
    auto above = std::make_shared<MarkView>(CGRectMake(50, 50, 10, 10), CGPointMake(3, 3));
    root->addSubview(below);
    auto shape = CAShapeLayer::layer();
    shape->setPath(CGPath::createWithRect(CGRectMake(70, 70, 5, 5)));
    root->layer()->addSublayer(shape);
    root->addSubview(above);

    RecordingContext context;
    root->layer()->renderInContext(context);
    // Worked offsets: below's mark (2, 2) plus below's origin (10, 20) gives (12, 22); above's
    // mark (3, 3) plus (50, 50) gives (53, 53). The shape layer sits between them because it was
    // added between the two subviews.
    EXPECT_EQ(fillBoxes(context), (std::vector<CGRect>{
                                      CGRectMake(0, 0, 100, 100), // background
                                      CGRectMake(1, 1, 1, 1),     // own drawing
                                      CGRectMake(12, 22, 1, 1),   // first subview, moved
                                      CGRectMake(70, 70, 5, 5),   // the shape layer
                                      CGRectMake(53, 53, 1, 1),   // the later subview
                                  }));
    EXPECT_TRUE(root->sawCurrentContext);
    // drawRect gets the view's own bounds, starting at 0,0, not its frame in the parent.
    EXPECT_EQ(below->sawRect, CGRectMake(0, 0, 30, 30));
}

TEST(ViewRenderTest, ClippingTranslucencyCornersAndHiddenViews) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto plate = std::make_shared<MarkView>(CGRectMake(10, 10, 50, 20), CGPointMake(0, 0));
    plate->setBackgroundColor(UIColor::blackColor());
    plate->setAlpha(0.5);
    plate->layer()->setCornerRadius(10);
    plate->setClipsToBounds(true);
    auto hidden = std::make_shared<MarkView>(CGRectMake(0, 0, 5, 5), CGPointMake(0, 0));
    hidden->setHidden(true);
    auto transparent = std::make_shared<MarkView>(CGRectMake(0, 0, 5, 5), CGPointMake(0, 0));
    transparent->setAlpha(0);
    root->addSubview(plate);
    root->addSubview(hidden);
    root->addSubview(transparent);

    RecordingContext context;
    root->layer()->renderInContext(context);
    // The plate's alpha of 0.5 is expected to open a translucent group, and its rounded clip must
    // come after that group in the op list.
    const auto& ops = context.ops();
    const auto group = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) {
        return std::holds_alternative<BeginGroupOp>(op);
    });
    ASSERT_NE(group, ops.end());
    EXPECT_EQ(std::get<BeginGroupOp>(*group).alpha, 0.5);
    const auto clip = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) {
        return std::holds_alternative<ClipOp>(op);
    });
    ASSERT_NE(clip, ops.end());
    EXPECT_GT(clip - group, 0) << "the clip lies inside the translucent group";
    const CGPath& clipPath = std::get<ClipOp>(*clip).path;
    // The clip is given in root's coordinates, so its box equals the plate's frame, and its
    // elements follow the corner radius rather than a plain rectangle.
    EXPECT_EQ(clipPath.boundingBox(), CGRectMake(10, 10, 50, 20));
    EXPECT_EQ(clipPath.elements().size(), 10u) << "four sides, four rounded corners";

    const auto fills = context.fills();
    // The plate's background is filled with the same rounded path as the clip; the hidden and
    // zero-alpha views add no fill at all.
    ASSERT_EQ(fills.size(), 2u) << "the plate's background and mark; nothing of the others";
    EXPECT_EQ(fills[0].path.elements(), clipPath.elements());
    EXPECT_EQ(fills[0].color, UIColor::blackColor());
}

TEST(ViewRenderTest, ShadowsFollowTheirPathBehindTheLayer) {
    auto card = std::make_shared<UIView>(CGRectMake(20, 30, 100, 150));
    card->setBackgroundColor(UIColor::whiteColor());
    CALayer& layer = *card->layer();
    layer.setMasksToBounds(false);
    layer.setShouldRasterize(true);
    layer.setRasterizationScale(2);
    layer.setShadowColor(UIColor::colorWithRed(200 / 255.0, 200 / 255.0, 200 / 255.0, 1));
    layer.setShadowOffset(CGSizeMake(2, 2));
    layer.setShadowRadius(3);
    layer.setShadowOpacity(1);
    layer.setShadowPath(CGPath::createWithRoundedRect(card->bounds(), 0, 0));

    RecordingContext context;
    card->layer()->renderInContext(context);
    const auto shadows = context.shadows();
    ASSERT_EQ(shadows.size(), 1u);
    // The shadow path stays in the layer's own coordinates, so its box starts at 0,0 even though
    // the card's frame starts at (20, 30).
    EXPECT_EQ(shadows[0].path.boundingBox(), CGRectMake(0, 0, 100, 150));
    EXPECT_EQ(shadows[0].offset, CGSizeMake(2, 2));
    EXPECT_EQ(shadows[0].blur, 3);
    // The shadow must be the second recorded op, ahead of the background fill, so it paints
    // beneath the layer.
    EXPECT_TRUE(std::holds_alternative<ShadowOp>(context.ops()[1])) << "before the background";
    EXPECT_TRUE(layer.shouldRasterize());
    EXPECT_EQ(layer.rasterizationScale(), 2);
}

TEST(ViewRenderTest, LabelsCentreTheirTextVertically) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 200, 100));
    label->setText("网络异常,请检查网络");
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setNumberOfLines(4);

    RecordingContext context;
    label->layer()->renderInContext(context);
    const auto texts = context.texts();
    ASSERT_EQ(texts.size(), 1u);
    const TextOp& text = texts[0];
    EXPECT_EQ(text.text, "网络异常,请检查网络");
    EXPECT_EQ(text.attributes.font, UIFont::systemFontOfSize(17));
    EXPECT_EQ(text.attributes.foregroundColor, UIColor::whiteColor());
    EXPECT_EQ(text.attributes.alignment, NSTextAlignmentCenter);
    EXPECT_EQ(text.rect.size.width, 200);
    // The text rect spans the full 200-point width and is centred in the 100-point height, so its
    // mid-height lands at 50 within 0.01.
    EXPECT_NEAR(text.rect.origin.y + text.rect.size.height / 2, 50, 0.01);
    // The drawn rect must equal textRectForBounds, so layout queries and drawing agree.
    EXPECT_EQ(text.rect, label->textRectForBounds(label->bounds()));

    // Four lines at most, whatever the text.
    label->setText(std::string(40, 'x') +
                   "网络异常,请检查网络网络异常,请检查网络网络异常,请检查网络");
    // A narrow, tall frame makes the long text wrap; numberOfLines 0 lifts the four-line cap, so
    // the uncapped text rect must come out taller.
    label->setFrame(CGRectMake(0, 0, 60, 400));
    const CGRect four = label->textRectForBounds(label->bounds());
    label->setNumberOfLines(0);
    EXPECT_GT(label->textRectForBounds(label->bounds()).size.height, four.size.height);
}

struct ContentModeCase {
    UIViewContentMode mode;
    CGRect expected;
};

TEST(ViewRenderTest, ImageViewsPlaceTheImageByContentMode) {
    // A 40 x 20 image in a 100 x 100 view.
    auto image = std::make_shared<UIImage>(40, 20, std::vector<std::uint32_t>(800, 0xFF0000FF));
    // For a 40 x 20 image in 100 x 100: ScaleToFill stretches to the whole view. AspectFit scales
    // by min(100/40, 100/20) = 2.5 to 100 x 50, centred at y 25. AspectFill scales by max = 5 to
    // 200 x 100, centred at x -50. Center keeps 40 x 20 at ((100 - 40) / 2, (100 - 20) / 2) = (30,
    // 40).
    const ContentModeCase cases[] = {
        {UIViewContentModeScaleToFill, CGRectMake(0, 0, 100, 100)},
        {UIViewContentModeScaleAspectFit, CGRectMake(0, 25, 100, 50)},
        {UIViewContentModeScaleAspectFill, CGRectMake(-50, 0, 200, 100)},
        {UIViewContentModeCenter, CGRectMake(30, 40, 40, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 100, 100));
        view->setImage(image);
        view->setContentMode(c.mode);
        RecordingContext context;
        view->layer()->renderInContext(context);
        ASSERT_EQ(context.images().size(), 1u);
        EXPECT_EQ(context.images()[0].rect, c.expected);
        EXPECT_EQ(context.images()[0].image, image);
        // No case clips, not even AspectFill, whose image runs 50 points past each side.
        EXPECT_TRUE(std::none_of(context.ops().begin(), context.ops().end(), [](const auto& op) {
            return std::holds_alternative<ClipOp>(op);
        })) << "an image view clips only when asked";
    }

    // Built from an image, the view takes the image's size as its frame; with the image removed,
    // rendering draws no image.
    auto sized = std::make_shared<UIImageView>(image);
    EXPECT_EQ(sized->frame(), CGRectMake(0, 0, 40, 20));
    sized->setImage(nullptr);
    RecordingContext empty;
    sized->layer()->renderInContext(empty);
    EXPECT_TRUE(empty.images().empty());
}

// A 64 x 64 picture with detail at every pixel; `tint` tells two apart.
std::shared_ptr<UIImage> detailedPicture(std::uint32_t tint) {
    // Each pixel ORs a constant, the tint and a low byte that varies with its index, so any change
    // of scale or placement changes the painted bytes.
    std::vector<std::uint32_t> pixels(64 * 64);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | tint | static_cast<std::uint32_t>((i * 37) % 256);
    return std::make_shared<UIImage>(64, 64, std::move(pixels));
}

// The view alone, painted at scale 2 onto 60 x 60 transparent pixels.
std::vector<std::uint8_t> paintedAlone(UIView& view) {
    // 60 x 60 device pixels at device scale 2 give 30 x 30 points, room for the 20 x 12 and 15 x
    // 12 frames used below.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 60);
    cairo_surface_set_device_scale(surface, 2, 2);
    cairo_t* cr = cairo_create(surface);
    {
        // CairoContext lives in its own block, so it ends before cairo_destroy releases cr.
        CairoContext context(cr);
        view.layer()->renderInContext(context);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before its pixel data is read directly; the copy takes stride x 60
    // bytes, so row padding is compared too.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> pixels(data, data + cairo_image_surface_get_stride(surface) * 60);
    cairo_surface_destroy(surface);
    return pixels;
}

// An image view keeps its picture scaled to the size it shows at; once the picture, the
// size or the placement changes, it shows what a new image view would.
TEST(ViewRenderTest, AnImageViewNeverShowsTheKeptCopyOfItsOldPictureOrSize) {
    const auto first = detailedPicture(0x00FF0000);
    const auto second = detailedPicture(0x0000FF00);
    const std::pair<const char*, std::function<void(UIImageView&)>> changes[] = {
        {"another picture", [&](UIImageView& v) { v.setImage(second); }},
        {"another size", [](UIImageView& v) { v.setFrame(CGRectMake(0, 0, 15, 12)); }},
        {"another content mode",
         [](UIImageView& v) { v.setContentMode(UIViewContentModeScaleAspectFit); }},
    };
    // Each change must alter the painting, and the result must match byte for byte a fresh image
    // view with the same frame, image and content mode. That proves nothing kept from the first
    // painting shows through.
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 20, 12));
        view->setImage(first);
        // Painting once first fills the kept scaled copy, which the change must then throw away.
        const auto before = paintedAlone(*view);
        change(*view);
        const auto after = paintedAlone(*view);
        EXPECT_NE(after, before);
        auto fresh = std::make_shared<UIImageView>(view->frame());
        fresh->setImage(view->image());
        fresh->setContentMode(view->contentMode());
        EXPECT_EQ(after, paintedAlone(*fresh));
    }
}

} // namespace
