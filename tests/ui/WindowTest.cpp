/*
 * Exercises the window layer. It checks that screen and device values follow the platform
 * settings, how the application tracks its windows and the key window, how a root view is placed
 * and resized, and when a window needs a new render. It ends by rendering a full screen to a PNG
 * and to a surface whose pixels it checks. The ManualClockTest base supplies advance(), which
 * moves animation time by hand. As a result, animation state in these tests depends only on
 * explicit advance calls and not on the real clock. Platform changes go through the fixture's
 * ScopedSettings.
 */
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/controls/UILabel.h"

#include "ManualClockTest.h"
#include "tests/support/Printers.h"
#include "tests/support/ScopedSettings.h"

#include <cstdint>
#include <filesystem>

using namespace platform;

namespace {

// Each test changes platform values only through settings_.changePlatform, on top of the manual
// clock from the base.
class WindowTest : public ManualClockTest {
protected:
    ScopedSettings settings_;
};

TEST_F(WindowTest, ScreenAndDeviceFollowTheSettings) {
    settings_.changePlatform([](auto& s) {
        s.screenWidth = 320;
        s.screenHeight = 480;
        s.screenScale = 3;
        s.deviceModel = "iPad";
    });
    EXPECT_EQ(UIScreen::mainScreen().bounds(), CGRectMake(0, 0, 320, 480));
    EXPECT_EQ(UIScreen::mainScreen().scale(), 3);
    EXPECT_EQ(UIDevice::currentDevice().model(), "iPad");
    // A window built without a frame takes the bounds of the main screen, here 320x480.
    EXPECT_EQ(UIWindow().frame(), CGRectMake(0, 0, 320, 480));
}

TEST_F(WindowTest, WindowsInOrderWithTheKeyWindow) {
    auto& application = UIApplication::sharedApplication();
    auto first = std::make_shared<UIWindow>();
    auto second = std::make_shared<UIWindow>();
    // A new window starts hidden until it is made key and visible.
    EXPECT_TRUE(first->isHidden());
    first->makeKeyAndVisible();
    second->makeKeyAndVisible();
    EXPECT_FALSE(first->isHidden());
    // Windows are listed in the order they were made key and visible. The key window is the last
    // one.
    EXPECT_EQ(application.windows(), (std::vector<std::shared_ptr<UIWindow>>{first, second}));
    EXPECT_EQ(application.keyWindow(), second);
    EXPECT_TRUE(second->isKeyWindow());

    // Calling makeKeyAndVisible on an older window moves it to the back of the list and makes it
    // key again.
    first->makeKeyAndVisible(); // back on top
    EXPECT_EQ(application.windows().back(), first);
    EXPECT_TRUE(first->isKeyWindow());

    first.reset(); // the application does not keep windows alive
    EXPECT_EQ(application.windows(), (std::vector<std::shared_ptr<UIWindow>>{second}));
    // Destroying the key window leaves no key window. Key status does not pass to the remaining
    // window.
    EXPECT_EQ(application.keyWindow(), nullptr);
    second.reset();
    EXPECT_TRUE(application.windows().empty());
}

TEST_F(WindowTest, TheRootViewFillsTheWindowBelowLaterViews) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
    auto later = std::make_shared<UIView>();
    window->addSubview(later);
    auto root = std::make_shared<UIView>();
    // The root view is placed below views added before it, at the front of subviews, and is sized
    // to the window's bounds.
    window->setRootView(root);
    EXPECT_EQ(root->frame(), window->bounds());
    EXPECT_EQ(window->subviews().front(), root);
    EXPECT_EQ(root->window(), window);

    auto next = std::make_shared<UIView>();
    window->setRootView(next);
    // Replacing the root view detaches the old one from the window.
    EXPECT_EQ(root->superview(), nullptr);
    window->setFrame(CGRectMake(0, 0, 320, 480));
    // The new root follows a frame change on the next layout pass, so it becomes 320x480.
    window->layoutIfNeeded();
    EXPECT_EQ(next->frame(), CGRectMake(0, 0, 320, 480));
}

TEST_F(WindowTest, NeedsRenderOnlyAfterAChangeOrWhileAnimating) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 40, 40));
    auto box = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    window->addSubview(box);
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->needsRender());
    WindowRenderer::renderToSurface(*window);
    // A render clears the flag until something visible changes again.
    EXPECT_FALSE(window->needsRender());

    box->setBackgroundColor(UIColor::clearColor()); // unchanged
    EXPECT_FALSE(window->needsRender());
    box->setBackgroundColor(UIColor::redColor());
    EXPECT_TRUE(window->needsRender());
    WindowRenderer::renderToSurface(*window);

    UIView::animateWithDuration(1.0, [&] { box->setAlpha(0.5); });
    // While an animation is still running, a render leaves the window marked as needing another
    // render.
    WindowRenderer::renderToSurface(*window);
    EXPECT_TRUE(window->needsRender()) << "an animation runs";
    // After the full one-second duration the animation is done, so the next render leaves the
    // window clean.
    advance(1.0);
    WindowRenderer::renderToSurface(*window);
    EXPECT_FALSE(window->needsRender());
}

// A screen of the app as the device shows it, written as a PNG for people to look at.
TEST_F(WindowTest, RendersChineseTextShapesAndAnimationsToPng) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();

    auto title = std::make_shared<UILabel>(CGRectMake(0, 40, 375, 40));
    title->setText("作品数据 统计图表");
    title->setFont(UIFont::boldSystemFontOfSize(20));
    title->setTextAlignment(NSTextAlignmentCenter);
    // A dark grey made of equal 62/255 channels.
    title->setTextColor(UIColor::colorWithRed(62 / 255.0, 62 / 255.0, 62 / 255.0, 1));
    window->addSubview(title);

    auto card = std::make_shared<UIView>(CGRectMake(20, 100, 335, 200));
    card->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 247 / 255.0, 247 / 255.0, 1));
    card->layer()->setShadowOpacity(1);
    card->layer()->setShadowOffset(CGSizeMake(2, 2));
    card->layer()->setShadowColor(UIColor::colorWithRed(200 / 255.0, 200 / 255.0, 200 / 255.0, 1));
    // The shadow path matches the card's bounds, so the shadow is a rectangle offset by (2, 2).
    card->layer()->setShadowPath(CGPath::createWithRect(card->bounds()));
    window->addSubview(card);
    auto line = CAShapeLayer::layer();
    CGPath path;
    path.moveToPoint(20, 180);
    // The path has two segments joined at (160, 40). The second moveToPoint starts a new subpath
    // at the same point.
    path.addLineToPoint(160, 40);
    path.moveToPoint(160, 40);
    path.addLineToPoint(300, 120);
    line->setPath(path);
    line->setStrokeColor(UIColor::colorWithRed(241 / 255.0, 107 / 255.0, 35 / 255.0, 1));
    line->setLineWidth(2);
    card->layer()->addSublayer(line);
    // strokeEnd goes from 0 to 1 over two seconds, so after advance(1.0) half the path length is
    // stroked.
    auto strokeIn = CABasicAnimation::animationWithKeyPath("strokeEnd");
    strokeIn->setFromValue(0.0);
    strokeIn->setToValue(1.0);
    strokeIn->setDuration(2.0);
    line->addAnimation(strokeIn, "");

    auto plate = std::make_shared<UIView>(CGRectMake(50, 520, 275, 60));
    plate->setBackgroundColor(UIColor::blackColor());
    plate->setAlpha(0.5);
    plate->layer()->setCornerRadius(10);
    // Clipping together with the corner radius rounds the half-transparent plate's corners.
    plate->setClipsToBounds(true);
    window->addSubview(plate);
    auto toast = std::make_shared<UILabel>(CGRectMake(50, 520, 275, 60));
    toast->setText("网络异常,请检查网络");
    toast->setTextColor(UIColor::whiteColor());
    toast->setTextAlignment(NSTextAlignmentCenter);
    toast->setNumberOfLines(4);
    window->addSubview(toast);

    advance(1.0); // the line is half drawn in
    const std::string file = TOVIRA_BINARY_DIR "/screenshots/ui/window.png";
    // An old file is removed first, so the existence check proves that this run wrote the file.
    std::filesystem::remove(file);
    ASSERT_TRUE(WindowRenderer::writePNG(*window, file));
    EXPECT_TRUE(std::filesystem::exists(file));

    const auto surface = WindowRenderer::renderToSurface(*window);
    // At scale 2 the 375x667 window gives a 750x1334 surface.
    ASSERT_EQ(cairo_image_surface_get_width(surface.get()), 750);
    ASSERT_EQ(cairo_image_surface_get_height(surface.get()), 1334);
    // Converts a point to device pixels by doubling x and y, then reads one 32-bit pixel from that
    // row, using the surface stride.
    const auto pixel = [&](double x, double y) {
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        return reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y * 2) *
                                                                 stride)[static_cast<int>(x * 2)];
    };
    EXPECT_EQ(pixel(5, 5), 0xFFFFFFFFu) << "the white window";
    const std::uint32_t grey = pixel(60, 570);
    // The top byte is alpha, and it is fully opaque.
    EXPECT_EQ(grey >> 24, 0xFFu);
    // The low byte is blue. Black at alpha 0.5 over white gives 255 * 0.5 = 127.5, hence 128 with
    // one unit of rounding allowed.
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 128, 1) << "black at half over white";
    // The line from (20, 180) to (160, 40) and on to (300, 120) in the card at (20, 100).
    EXPECT_EQ(pixel(20 + 55, 100 + 145), 0xFFF16B23u) << "first half of the line";
    // The first segment is about 198 long and the second about 161. Half of the total of about 359
    // therefore ends inside the first segment. So (55, 145), which lies on the first segment,
    // shows the stroke colour 241,107,35 as 0xFFF16B23. Meanwhile (230, 80), halfway along the
    // second segment, still shows the card colour 245,247,247 as 0xFFF5F7F7.
    EXPECT_EQ(pixel(20 + 230, 100 + 80), 0xFFF5F7F7u) << "second half not drawn yet";
}

} // namespace
