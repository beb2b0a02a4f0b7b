/*
 * Tests installBackItem on a headless navigation stack. Each test pushes screens over a root view
 * controller and reads the left bar button's custom container. It then taps through the simulated
 * window and advances the clock so that transitions finish. The checks cover the layout of the
 * container's two subviews, that either subview pops only its own screen and lets it be freed, and
 * that a quick second tap at the same point does not also pop the screen beneath.
 */
#include "service/XHBackItem.h"

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "tests/support/HeadlessTest.h"

using namespace platform;

namespace {

class XHBackItemTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        root_ = std::make_shared<UIViewController>();
        // The navigation controller becomes the window's root, so pushes, layout and taps all run
        // through the headless window.
        stack_ = UINavigationController::initWithRootViewController(root_);
        window().setRootViewController(stack_);
    }

    // Pushes a fresh screen with the back item and returns the item's container.
    std::shared_ptr<UIView> pushScreen() {
        auto screen = std::make_shared<UIViewController>();
        // Only a weak reference is kept, so a test can tell when a popped screen has been
        // released.
        pushed_ = screen;
        installBackItem(screen, popScreenAnimated);
        stack_->pushViewController(screen, false);
        // The clock is advanced before the container is read, so that the bar has placed it in its
        // final frame.
        advance(1);
        return screen->navigationItem()->leftBarButtonItem()->customView();
    }

    std::shared_ptr<UIViewController> root_;
    std::shared_ptr<UINavigationController> stack_;
    std::weak_ptr<UIViewController> pushed_;
};

TEST_F(XHBackItemTest, HasTheArrowAndTheWiderButtonInItsContainer) {
    auto container = pushScreen();
    EXPECT_EQ(container->frame().size, CGSizeMake(50, 22)); // the bar places it
    ASSERT_EQ(container->subviews().size(), 2u);
    EXPECT_EQ(container->subviews()[0]->frame(), CGRectMake(0, 0, 18, 22));
    // The second subview starts 2 points after the 18-point first one.
    EXPECT_EQ(container->subviews()[1]->frame(), CGRectMake(20, 0, 32, 22));
}

TEST_F(XHBackItemTest, EitherButtonPopsTheScreenWhichIsThenReleased) {
    // Two screens over the root, so that popping more than the screen would show.
    pushScreen();
    // This strong reference keeps the first pushed screen alive, and it is the expected top after
    // each pop.
    const auto under = pushed_.lock();
    // Index 0 taps the first subview and index 1 the second; both must pop the screen.
    for (int button : {0, 1}) {
        auto container = pushScreen();
        ASSERT_EQ(stack_->viewControllers().size(), 3u);
        tap(*container->subviews()[static_cast<std::size_t>(button)]);
        // The test drops its own reference to the container before the clock advances, so an
        // expired pushed_ shows that the popped screen is not held through its back item.
        container.reset();
        advance(1);
        EXPECT_EQ(stack_->viewControllers().size(), 2u) << button;
        EXPECT_EQ(stack_->topViewController(), under) << button;
        EXPECT_TRUE(pushed_.expired()) << button;
    }
}

TEST_F(XHBackItemTest, ADoubleClickPopsOnlyTheScreenItsFirstClickPopped) {
    // The screen underneath has a back item of its own in the same place of the bar.
    pushScreen();
    const auto under = pushed_.lock();
    auto container = pushScreen();
    const CGRect bounds = container->bounds();
    // The tap point is the container's center in window coordinates. After the first pop, the
    // screen underneath shows its own back item at that point.
    const CGPoint arrow = container->convertPointToView(
        CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), nullptr);
    tapAt(arrow);
    // The second tap comes 0.15 seconds later, while the pop is still under way. The stack must
    // end with two controllers and the under screen on top.
    advance(0.15);
    tapAt(arrow);
    advance(1);
    EXPECT_EQ(stack_->viewControllers().size(), 2u);
    EXPECT_EQ(stack_->topViewController(), under);
}

} // namespace
