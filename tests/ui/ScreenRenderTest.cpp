/*
 * Renders a navigation stack with one pushed screen in a headless window, then checks pixels of
 * the rendered window and how the pushed screen's back item handles taps. SetUp makes a titled
 * root controller the window's root, pushes a DetailScreen with animation and advances the clock
 * by the transition duration, so every test begins with the push finished. DetailScreen builds its
 * back item from a container holding two buttons and carrying a tap recogniser, and all three call
 * singleTap, which counts the call and pops. pixelAt reads one 32-bit pixel of a rendered surface
 * at a point position, with the scale fixed at 2.
 */
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UILabel.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "tests/support/HeadlessTest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace platform;

namespace {

// A left-pointing chevron, 18 x 22 points, as the back image.
std::shared_ptr<UIImage> chevron() {
    const int w = 18;
    const int h = 22;
    std::vector<std::uint32_t> pixels(w * h, 0);
    for (int y = 0; y < h; ++y) {
        // Integer arithmetic puts the tip on the middle row: y = 11 gives x = 4, y = 0 gives 4 +
        // 11 * 9 / 11 = 13 and y = 21 gives 4 + 10 * 9 / 11 = 12, so the arms slant back to the
        // right.
        const int x = 4 + std::abs(y - h / 2) * 9 / (h / 2);
        // The stroke is three pixels wide, starting at x on each row.
        for (int dx = 0; dx < 3; ++dx)
            pixels[y * w + std::min(w - 1, x + dx)] = 0xFF333333;
    }
    return std::make_shared<UIImage>(w, h, std::move(pixels));
}

// A pushed screen with the app's back item: a 50 x 22 container holding the image
// button and a button that only widens the tap area, each calling back, as does a tap
// on the container itself.
class DetailScreen : public UIViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 247 / 255.0, 247 / 255.0, 1));
        navigationItem()->setTitle("作品统计");
        navigationController()->navigationBar()->setBackgroundColor(UIColor::whiteColor());

        auto container = std::make_shared<UIView>(CGRectMake(0, 0, 50, 22));
        auto image = std::make_shared<UIButton>(CGRectMake(0, 0, 18, 22));
        image->setImage(chevron(), UIControlStateNormal);
        auto widen = std::make_shared<UIButton>(CGRectMake(20, 0, 32, 22));
        // Both buttons send the same action, so a tap anywhere on either one pops the screen.
        for (const auto& button : {image, widen}) {
            button->addTarget(shared_from_this(), &DetailScreen::singleTap,
                              UIControlEventTouchUpInside);
            container->addSubview(button);
        }
        // The recogniser on the container covers the 2-point gap between the image (0 to 18) and
        // the widening button (20 to 52); the tap cases check that a tap on a button still makes
        // just one call to singleTap.
        container->addGestureRecognizer(
            UITapGestureRecognizer::initWithTarget(shared_from_this(), &DetailScreen::singleTap));
        navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(container));
        // Kept so the tests can read the item's frame in the bar and turn container points into
        // tap positions.
        back = container;

        auto label = std::make_shared<UILabel>(CGRectMake(20, 84, 335, 30));
        label->setText("总浏览量:128");
        label->setTextColor(UIColor::colorWithRed(152 / 255.0, 152 / 255.0, 152 / 255.0, 1));
        view()->addSubview(label);
    }

    void singleTap() {
        ++backTaps;
        navigationController()->popViewControllerAnimated(true);
    }

    std::shared_ptr<UIView> back;
    int backTaps = 0;
};

class ScreenRenderTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        auto root = std::make_shared<UIViewController>();
        root->navigationItem()->setTitle("我的作品");
        stack_ = UINavigationController::initWithRootViewController(root);
        window().setRootViewController(stack_);
        detail_ = std::make_shared<DetailScreen>();
        stack_->pushViewController(detail_, true);
        // Without this advance the push animation would still be running when a test renders or
        // taps.
        advance(UINavigationController::transitionDuration);
    }

    std::shared_ptr<UINavigationController> stack_;
    std::shared_ptr<DetailScreen> detail_;
};

std::uint32_t pixelAt(cairo_surface_t* surface, double x, double y) {
    const double scale = 2;
    const int stride = cairo_image_surface_get_stride(surface);
    // The stride is in bytes, so the row starts y * 2 rows in; for (300, 40) that is row 80, and
    // the returned pixel is column 600 of it.
    const auto* row = cairo_image_surface_get_data(surface) + static_cast<int>(y * scale) * stride;
    return reinterpret_cast<const std::uint32_t*>(row)[static_cast<int>(x * scale)];
}

TEST_F(ScreenRenderTest, PushedScreenShowsItsBarWithTitleAndBackItem) {
    // The PNG written by render is only checked to exist; the pixel checks read a separate surface
    // rendered by WindowRenderer.
    const std::string path = std::string(TOVIRA_BINARY_DIR) + "/screens/pushed-screen.png";
    ASSERT_TRUE(render(path));
    ASSERT_TRUE(std::filesystem::exists(path));

    const auto surface = WindowRenderer::renderToSurface(window());
    // 375 points at scale 2.
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 750);
    EXPECT_EQ(pixelAt(surface.get(), 200, 10), 0xFFFFFFFFu) << "the status bar in the bar's white";
    EXPECT_EQ(pixelAt(surface.get(), 300, 40), 0xFFFFFFFFu) << "the bar";
    // The background colour set in viewDidLoad.
    EXPECT_EQ(pixelAt(surface.get(), 300, 200), 0xFFF5F7F7u) << "the screen below the bar";
    // The chevron's tip: the item 16 points in, centred in the bar, its stroke 4 to 7 in.
    EXPECT_LT(pixelAt(surface.get(), 16 + 5.5, 20 + 11 + 11.5) & 0xFF, 0x40u) << "the chevron";
    EXPECT_EQ(pixelAt(surface.get(), 16 + 12, 20 + 11 + 11.5), 0xFFFFFFFFu) << "beside it";
    // The container sits 16 points from the left and is centred vertically in the bar, 11 points
    // down.
    EXPECT_EQ(detail_->back->frame(), CGRectMake(16, 11, 50, 22));
}

TEST_F(ScreenRenderTest, BackItemPopsFromEitherButtonOrTheGapBetweenThem) {
    struct Case {
        const char* name;
        double x; // in the container
    };
    const Case cases[] = {{"image", 9}, {"widening button", 35}, {"gap", 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a case has popped, only the root is left, so a fresh screen is pushed without
        // animation, which also starts backTaps at 0 again; the first case uses the screen SetUp
        // pushed.
        if (stack_->viewControllers().size() == 1) {
            detail_ = std::make_shared<DetailScreen>();
            stack_->pushViewController(detail_, false);
        }
        // Converts the container point into the coordinates tapAt expects, at mid-height of the
        // 22-point item.
        tapAt(detail_->back->convertPointToView(CGPointMake(c.x, 11), nullptr));
        EXPECT_EQ(detail_->backTaps, 1) << "one tap, one call";
        // Lets the pop animation finish before the stack size is checked.
        advance(UINavigationController::transitionDuration);
        EXPECT_EQ(stack_->viewControllers().size(), 1u);
    }
}

} // namespace
