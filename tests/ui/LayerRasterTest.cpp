/*
 * Checks that layers marked to rasterise keep their drawn pixels between frames and are drawn
 * again only when what they show changes. Screen builds a window with a banner and a scrolling row
 * of three shadowed, rasterised cards, each holding a CountingLayer whose render count shows how
 * often its card was drawn. frame, frameIn and drawnDirectly turn the window into raw pixel bytes
 * through WindowRenderer, at a given window size, or from a recording with no kept pixels. Tests
 * compare those bytes with a Screen built afresh in the same state, and ManualClockTest keeps the
 * clock still so an animation only moves on advance().
 */
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"

#include "ManualClockTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Counts how often its body is drawn into a context (each render of it, not each
// display pass).
class CountingLayer : public CALayer {
public:
    // Incremented on every call to renderContent, so a value of 1 after several frames means the
    // pixels kept from the first drawing were reused.
    int renders = 0;

protected:
    void renderContent(CGContext& context) override {
        ++renders;
        context.setFillColor(UIColor::orangeColor());
        context.fillRect(CGRectMake(2, 2, 6, 6));
    }
};

// Opaque grey from a 0 to 255 level, e.g. 240 gives 240 / 255 ≈ 0.941 in each channel.
UIColor grey(int level) {
    return UIColor::colorWithRed(level / 255.0, level / 255.0, level / 255.0, 1);
}

// A 64 x 64 image of two pixel values alternating in 8 x 8 squares: pixel i lies in row i / 64 and
// column i % 64, and the parity of the square's row plus column picks the value, e.g. i = 8 gives
// 0 + 1, odd, so the first value.
std::shared_ptr<UIImage> stripes() {
    std::vector<std::uint32_t> pixels(64 * 64);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i / 64 / 8 + i % 64 / 8) % 2 != 0 ? 0xff3366ccu : 0xffeeaa22u;
    return std::make_shared<UIImage>(64, 64, std::move(pixels), 2);
}

// A works screen in small: a banner over a sideways row of shadowed, rasterised cards,
// each with a cover, a title, a count and a counting layer.
struct Screen {
    // Made at 375 x 667 points; frameIn divides by these same two numbers to stretch the points
    // over other window sizes.
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UIScrollView> row;
    std::vector<std::shared_ptr<UIView>> cards;
    std::vector<std::shared_ptr<UILabel>> titles;
    std::vector<std::shared_ptr<CountingLayer>> counters;

    // Only the middle card's title can be chosen, so a fresh Screen can be built with the same
    // text that a test gave an existing one; the other two cards are titled by their index.
    explicit Screen(const std::string& secondTitle = "第二个作品") {
        window->setBackgroundColor(grey(240));
        window->makeKeyAndVisible();
        auto banner = std::make_shared<UIImageView>(CGRectMake(0, 0, 375, 150));
        banner->setImage(stripes());
        window->addSubview(banner);
        row = std::make_shared<UIScrollView>(CGRectMake(0, 170, 375, 400));
        row->setContentSize(CGSizeMake(1200, 400));
        window->addSubview(row);
        for (int i = 0; i < 3; ++i) {
            auto card = std::make_shared<UIView>(CGRectMake(15 + 270.0 * i, 10, 250, 360));
            card->setBackgroundColor(UIColor::whiteColor());
            card->layer()->setCornerRadius(6);
            // Every card is rasterised, so the tests can read its counter to tell whether the card
            // was drawn again or its kept pixels were reused.
            card->layer()->setShouldRasterize(true);
            card->layer()->setShadowColor(grey(200));
            card->layer()->setShadowOffset(CGSizeMake(2, 2));
            card->layer()->setShadowRadius(3);
            card->layer()->setShadowOpacity(1);
            // The shadow path is the card's rounded bounds, using the same 6-point radius as the
            // corners.
            card->layer()->setShadowPath(CGPath::createWithRoundedRect(card->bounds(), 6, 6));
            auto cover = std::make_shared<UIImageView>(CGRectMake(0, 0, 250, 250));
            cover->setImage(stripes());
            card->addSubview(cover);
            auto title = std::make_shared<UILabel>(CGRectMake(10, 260, 200, 20));
            title->setText(i == 1 ? secondTitle : "作品 " + std::to_string(i));
            title->setFont(UIFont::systemFontOfSize(15));
            card->addSubview(title);
            auto counter = std::make_shared<CountingLayer>();
            // Placed at 220 to 230 x 330 to 340 inside the 250 x 360 card, so it is drawn as part
            // of the card's own content.
            counter->setFrame(CGRectMake(220, 330, 10, 10));
            card->layer()->addSublayer(counter);
            row->addSubview(card);
            cards.push_back(card);
            titles.push_back(title);
            counters.push_back(counter);
        }
    }

    // Renders the whole window and copies its bytes, so each call is one display pass that may
    // reuse kept card pixels.
    std::vector<std::uint8_t> frame() const {
        return pixels(WindowRenderer::renderToSurface(*window));
    }

    // The frame in a window of `width` x `height` pixels, the screen's points stretched
    // over them as the desktop does when it fits the window to a display.
    std::vector<std::uint8_t> frameIn(int width, int height) const {
        WindowRenderer::Surface surface(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
        cairo_t* cr = cairo_create(surface.get());
        // Scales points to pixels on each axis separately, e.g. 580 / 375 ≈ 1.547 and 1032 / 667 ≈
        // 1.547 for the display-fitted window.
        cairo_scale(cr, width / 375.0, height / 667.0);
        WindowRenderer::render(*window, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        return pixels(surface);
    }

    // The same frame drawn without any kept pixels: recorded, then painted at once.
    std::vector<std::uint8_t> drawnDirectly() const {
        // Layout runs first, so the recording sees the same frames a display pass would.
        window->layoutIfNeeded();
        RecordingContext picture;
        window->layer()->renderInContext(picture);
        picture.unwind();
        // This surface supplies the size and format of a real frame; opaque black is painted over
        // it before the recorded operations are replayed onto it.
        WindowRenderer::Surface surface = WindowRenderer::renderToSurface(*window);
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        {
            // The block ends the CairoContext's life before cairo_destroy is called on cr.
            CairoContext context(cr);
            context.drawOps(picture.ops());
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        return pixels(surface);
    }

    // Copies stride times height bytes, so padding at the end of each row is included, and two
    // results compare equal only when their sizes and strides match as well.
    static std::vector<std::uint8_t> pixels(const WindowRenderer::Surface& surface) {
        const auto* data = cairo_image_surface_get_data(surface.get());
        const std::size_t size =
            static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) *
            static_cast<std::size_t>(cairo_image_surface_get_height(surface.get()));
        return std::vector<std::uint8_t>(data, data + size);
    }
};

// The largest difference between bytes at the same index, from 0 to 255; buffers of different
// sizes give 256, so any bound of 255 or less fails for them.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

class LayerRasterTest : public ManualClockTest {};

// A single render holds across repeated frames, a scroll and a card move, both for the moved card
// and for its neighbour.
TEST_F(LayerRasterTest, RasterisedCardIsDrawnOnceWhileNothingChanges) {
    Screen screen;
    screen.frame();
    EXPECT_EQ(screen.counters[0]->renders, 1);
    screen.frame();
    screen.row->setContentOffset(CGPointMake(40, 0)); // scrolling moves the cards whole
    screen.frame();
    // Shifting the frame by 5 points changes only the card's position, not its size.
    screen.cards[0]->setFrame(CGRectOffset(screen.cards[0]->frame(), 5, 0));
    screen.frame();
    EXPECT_EQ(screen.counters[0]->renders, 1);
    EXPECT_EQ(screen.counters[1]->renders, 1);
}

// Each change to what a card shows draws it again, once, and leaves the other cards kept.
TEST_F(LayerRasterTest, ChangesToWhatACardShowsDrawItAgain) {
    // Each entry names a change to the first card or to something inside it, so SCOPED_TRACE
    // labels a failing case.
    const std::vector<std::pair<std::string, std::function<void(Screen&)>>> changes = {
        {"own drawing of a subview", [](Screen& s) { s.titles[0]->setText("新的名字"); }},
        {"bounds", [](Screen& s) { s.cards[0]->setFrame(CGRectMake(15, 10, 240, 360)); }},
        {"background", [](Screen& s) { s.cards[0]->setBackgroundColor(grey(250)); }},
        {"shadow offset",
         [](Screen& s) { s.cards[0]->layer()->setShadowOffset(CGSizeMake(4, 4)); }},
        {"shadow radius", [](Screen& s) { s.cards[0]->layer()->setShadowRadius(6); }},
        {"a sublayer's property", [](Screen& s) { s.counters[0]->setOpacity(0.5); }},
        {"a subview moved inside",
         [](Screen& s) { s.titles[0]->setFrame(CGRectMake(12, 262, 200, 20)); }},
        {"a subview added",
         [](Screen& s) {
             s.cards[0]->addSubview(std::make_shared<UIView>(CGRectMake(0, 0, 5, 5)));
         }},
        {"a subview removed", [](Screen& s) { s.titles[0]->removeFromSuperview(); }},
        {"a subview hidden", [](Screen& s) { s.titles[0]->setHidden(true); }},
        {"needs display", [](Screen& s) { s.cards[0]->setNeedsDisplay(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A new Screen for each change keeps one case's counts out of the next.
        Screen screen;
        screen.frame();
        change(screen);
        // Two frames follow the change: the first draws the card again and the second must reuse
        // that new raster, so the expected count is 2 and not 3.
        screen.frame();
        screen.frame();
        EXPECT_EQ(screen.counters[0]->renders, 2);
        // The second card is untouched by every change and must stay at its first drawing.
        EXPECT_EQ(screen.counters[1]->renders, 1);
    }
}

struct WindowPixels {
    const char* what;
    int width;
    int height;
};
// 750 x 1334 is exactly twice 375 x 667; the other two sizes stretch the points by non-integer
// factors of about 1.547 and 1.149.
const WindowPixels kWindows[] = {
    {"phone scale", 750, 1334},
    {"fitted to a 1920 x 1080 display", 580, 1032},
    {"fitted to a smaller display", 431, 767},
};

// Scrolling by any fraction of a pixel moves kept cards without drawing them again, at the
// phone's scale and in windows fitted to a display, and they show as cards drawn afresh
// at the last offset do.
TEST_F(LayerRasterTest, KeptCardsSurviveAnyOffsetAndWindowScale) {
    for (const WindowPixels& w : kWindows) {
        SCOPED_TRACE(w.what);
        Screen screen;
        std::vector<std::uint8_t> shown = screen.frameIn(w.width, w.height);
        // Fractions of a point, which land between pixels at these scales, end at 41.0, the offset
        // the fresh screen is set to for comparison.
        for (double offset : {0.3, 12.7, 40.15, 41.0}) {
            screen.row->setContentOffset(CGPointMake(offset, 0));
            shown = screen.frameIn(w.width, w.height);
        }
        EXPECT_EQ(screen.counters[0]->renders, 1);
        EXPECT_EQ(screen.counters[1]->renders, 1);
        // Set straight to offset 41.0 and drawn once, so its cards are drawn afresh there; the
        // kept cards' last frame must match it byte for byte.
        Screen fresh;
        fresh.row->setContentOffset(CGPointMake(41.0, 0));
        EXPECT_EQ(shown, fresh.frameIn(w.width, w.height));
    }
}

// A card kept at one offset or scale and changed, or shown at another scale, shows what
// a card drawn afresh there shows.
TEST_F(LayerRasterTest, KeptCardsNeverShowAStaleRaster) {
    // before brings a Screen into some state ahead of the compared frame, and title is the middle
    // card's text a fresh Screen needs to show the same.
    struct Case {
        const char* what;
        std::function<void(Screen&, const WindowPixels&)> before;
        std::string title;
    };
    const Case cases[] = {
        {"title changed after a sub-pixel scroll",
         [](Screen& s, const WindowPixels& w) {
             s.frameIn(w.width, w.height);
             s.row->setContentOffset(CGPointMake(12.7, 0));
             s.frameIn(w.width, w.height);
             s.titles[1]->setText("改过的标题");
         },
         "改过的标题"},
        {"first shown at another scale",
         [](Screen& s, const WindowPixels& w) {
             // Picks the other of the first two window sizes, 580 x 1032 when the test's window is
             // 750 x 1334 and 750 x 1334 otherwise, so any kept raster comes from a different
             // scale.
             s.frameIn(w.width == 750 ? 580 : 750, w.height == 1334 ? 1032 : 1334);
             s.row->setContentOffset(CGPointMake(12.7, 0));
         },
         "第二个作品"},
    };
    for (const WindowPixels& w : kWindows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.what);
            Screen screen;
            c.before(screen, w);
            const auto shown = screen.frameIn(w.width, w.height);
            // Drawn for the first time at offset 12.7, where both cases end.
            Screen fresh(c.title);
            fresh.row->setContentOffset(CGPointMake(12.7, 0));
            EXPECT_EQ(shown, fresh.frameIn(w.width, w.height));
        }
    }
}

TEST_F(LayerRasterTest, NothingIsKeptWhileAnAnimationRuns) {
    Screen screen;
    screen.frame();
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1.0);
    fade->setToValue(0.2);
    fade->setDuration(1.0);
    screen.counters[0]->addAnimation(fade, "fade");
    // The animation was added after the first frame, and this frame at its start already draws the
    // counter again.
    const std::vector<std::uint8_t> start = screen.frame();
    advance(0.5);
    const std::vector<std::uint8_t> halfway = screen.frame();
    EXPECT_NE(start, halfway) << "the fade shows";
    // One render each for the frame before the animation, the frame at its start and the frame
    // halfway through.
    EXPECT_EQ(screen.counters[0]->renders, 3);
    // Moves the clock to 1.5 seconds, past the end of the 1-second fade.
    advance(1.0);
    screen.frame();
    screen.frame();
    EXPECT_EQ(screen.counters[0]->renders, 4) << "kept again once the animation ended";
}

TEST_F(LayerRasterTest, KeptFramesEqualFramesDrawnAfresh) {
    Screen screen;
    const auto first = screen.frame();
    const auto kept = screen.frame();
    // Two passes over an unchanged screen give identical bytes.
    EXPECT_EQ(first, kept);
    // Kept pixels are composed once more, so an edge may round differently by a step or two.
    EXPECT_LE(largestDifference(kept, screen.drawnDirectly()), 2);

    // Half a pixel of scroll at scale 2, and a new title: both drawn again.
    screen.row->setContentOffset(CGPointMake(30.25, 0));
    screen.titles[1]->setText("改过的标题");
    screen.frame();
    // The frame before this one draws the card again; this one comes from the new raster and is
    // compared with a fresh screen.
    const auto changed = screen.frame();
    Screen fresh("改过的标题");
    fresh.row->setContentOffset(CGPointMake(30.25, 0));
    EXPECT_EQ(changed, fresh.frame());
}

TEST_F(LayerRasterTest, ShadowOfAPlainLayerIsKeptAndEqualsAFreshOne) {
    // Builds a 200 x 200 window with one shadowed layer and hands the layer back through the
    // reference, so two identical setups can be built and compared.
    const auto build = [](std::shared_ptr<CountingLayer>& layer) {
        auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 200, 200));
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
        layer = std::make_shared<CountingLayer>();
        layer->setFrame(CGRectMake(40, 40, 100, 80));
        layer->setBackgroundColor(grey(230));
        layer->setCornerRadius(8);
        layer->setShadowOpacity(0.8);
        layer->setShadowRadius(5);
        layer->setShadowOffset(CGSizeMake(0, 4));
        window->layer()->addSublayer(layer);
        return window;
    };
    std::shared_ptr<CountingLayer> layer;
    auto window = build(layer);
    const auto first = Screen::pixels(WindowRenderer::renderToSurface(*window));
    const auto kept = Screen::pixels(WindowRenderer::renderToSurface(*window));
    EXPECT_EQ(layer->renders, 1);
    EXPECT_EQ(first, kept);

    // Changing only the shadow radius must draw the layer again.
    layer->setShadowRadius(2);
    const auto changed = Screen::pixels(WindowRenderer::renderToSurface(*window));
    EXPECT_EQ(layer->renders, 2);
    std::shared_ptr<CountingLayer> other;
    auto fresh = build(other);
    other->setShadowRadius(2);
    EXPECT_EQ(changed, Screen::pixels(WindowRenderer::renderToSurface(*fresh)));
    // The new shadow also has to differ from the first one, so the match with the fresh window
    // shows the new radius and not reused pixels.
    EXPECT_NE(changed, kept);
}

} // namespace
