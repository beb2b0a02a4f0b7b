/*
 * Tests standalone controls without a window. It covers UIButton's per-state titles, colours and
 * images and how unset states fall back, the activity indicator's visibility and clock-driven
 * spokes, and the page control's dots. Drawing is checked by rendering into a RecordingContext and
 * reading back its strokes and fills. The indicator's tests derive from ManualClockTest, so
 * advance steps its animation.
 */
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/controls/UIActivityIndicatorView.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIPageControl.h"

#include "ManualClockTest.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds a side x side image with every pixel set to one ARGB value.
std::shared_ptr<UIImage> solid(int side, std::uint32_t argb) {
    return std::make_shared<UIImage>(side, side, std::vector<std::uint32_t>(side * side, argb));
}

TEST(ButtonTest, StatesFallBackToSelectedThenNormal) {
    UIButton button(CGRectMake(0, 0, 100, 40));
    button.setTitle("浏览量", UIControlStateNormal);
    button.setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    button.setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
    const auto tab = solid(2, 0xFF808080);
    const auto tabSelected = solid(2, 0xFFFF8000);
    button.setBackgroundImage(tab, UIControlStateNormal);
    button.setBackgroundImage(tabSelected, UIControlStateSelected);

    EXPECT_EQ(button.titleLabel()->text(), "浏览量");
    EXPECT_EQ(button.titleLabel()->textColor(), UIColor::blackColor());
    // Selected has its own title colour but no title of its own, so only the colour changes.
    button.setSelected(true);
    EXPECT_EQ(button.titleLabel()->textColor(), UIColor::whiteColor());
    EXPECT_EQ(button.titleLabel()->text(), "浏览量") << "no selected title: the normal one";
    // Highlighted plus selected has no background image of its own, so the selected one is used
    // before the normal one.
    button.setHighlighted(true);
    EXPECT_EQ(button.backgroundImageForState(button.state()), tabSelected)
        << "selected and highlighted: the selected one";
    button.setSelected(false);
    EXPECT_EQ(button.backgroundImageForState(button.state()), tab);

    // A missing normal title hides the label instead of showing it empty.
    button.setTitle(std::nullopt, UIControlStateNormal);
    EXPECT_TRUE(button.titleLabel()->isHidden());
}

TEST(ButtonTest, DefaultTitleColoursByType) {
    // A custom button defaults to white titles. A system button uses a bluish tint whose
    // highlighted colour drops below full alpha.
    UIButton custom(CGRectZero);
    EXPECT_EQ(custom.titleColorForState(UIControlStateNormal), UIColor::whiteColor());
    const auto system = UIButton::buttonWithType(UIButtonTypeSystem);
    const UIColor tint = system->titleColorForState(UIControlStateNormal);
    EXPECT_GT(tint.blue(), tint.red());
    EXPECT_LT(system->titleColorForState(UIControlStateHighlighted).alpha(), 1) << "fades";
}

TEST(ButtonTest, HighlightedImageIsDarkerUnlessItHasItsOwn) {
    UIButton button(CGRectMake(0, 0, 40, 40));
    button.setImage(solid(4, 0xFFFFFFFF), UIControlStateNormal);
    button.layoutIfNeeded();
    // A 4-point image in a 40-point button is centred at (40 - 4) / 2 = 18.
    EXPECT_EQ(button.imageView()->frame(), CGRectMake(18, 18, 4, 4)) << "its own size, centred";
    button.setHighlighted(true);
    const auto dimmed = button.imageView()->image();
    ASSERT_NE(dimmed, nullptr);
    // Without a highlighted image the normal one is dimmed, each colour channel scaled by 0.6:
    // white 0xFF becomes 0x99, 255 to 153. For 0x80808080 the alpha stays 0x80 and 128 * 0.6 =
    // 76.8 gives 0x4C, 76.
    EXPECT_EQ(dimmed->pixels()[0], 0xFF999999u);

    const auto own = solid(4, 0xFF00FF00);
    button.setImage(own, UIControlStateHighlighted);
    EXPECT_EQ(button.imageView()->image(), own);
    button.setHighlighted(false);
    EXPECT_EQ(button.imageView()->image()->pixels()[0], 0xFFFFFFFFu);

    // Transparent pixels stay transparent.
    EXPECT_EQ(UIButton::dimmedImage(*solid(1, 0x80808080))->pixels()[0], 0x804C4C4Cu);
}

TEST(ButtonTest, ImageShrinksToABoundsSmallerThanIt) {
    UIButton button(CGRectMake(0, 0, 12, 20));
    button.setImage(solid(30, 0xFFFFFFFF), UIControlStateNormal);
    button.layoutIfNeeded();
    // A 30-point image in a 12 x 20 button takes the whole bounds.
    EXPECT_EQ(button.imageView()->frame(), CGRectMake(0, 0, 12, 20));
}

class ActivityIndicatorTest : public ManualClockTest {};

// The gray style starts 20 x 20 and hidden. Two draws one stepInterval apart both give 12 spokes,
// and the first spoke's colour differs between them. With hidesWhenStopped off, stopping leaves
// the indicator shown, and changing style also changes its colour.
TEST_F(ActivityIndicatorTest, ShowsOnlyWhileAnimatingAndStepsWithTheClock) {
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    EXPECT_EQ(spinner->frame().size, CGSizeMake(20, 20));
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->color(), UIColor::grayColor());

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    RecordingContext before;
    spinner->drawRect(before, spinner->bounds());
    advance(UIActivityIndicatorView::stepInterval);
    RecordingContext after;
    spinner->drawRect(after, spinner->bounds());
    ASSERT_EQ(after.strokes().size(), 12u);
    EXPECT_NE(before.strokes()[0].color, after.strokes()[0].color) << "the bright spoke moved";

    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    spinner->setHidden(false);
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());

    spinner->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleWhiteLarge);
    EXPECT_EQ(spinner->color(), UIColor::whiteColor());
}

TEST(PageControlTest, DrawsOneDotPerPageWithTheCurrentOneInItsColour) {
    UIPageControl control(CGRectMake(10, 617, 355, 20));
    control.setNumberOfPages(3);
    control.setPageIndicatorTintColor(
        UIColor::colorWithRed(217 / 255.0, 217 / 255.0, 217 / 255.0, 1));
    control.setCurrentPageIndicatorTintColor(
        UIColor::colorWithRed(10 / 255.0, 10 / 255.0, 10 / 255.0, 1));
    control.setCurrentPage(1);
    RecordingContext context;
    control.drawRect(context, control.bounds());
    const auto fills = context.fills();
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[1].color, control.currentPageIndicatorTintColor());
    EXPECT_EQ(fills[0].color, control.pageIndicatorTintColor());
    // The middle of three dots sits at half the control's 355-point width.
    const CGRect middle = control.dotRect(1, control.bounds());
    EXPECT_EQ(CGRectGetMidX(middle), 355 / 2.0) << "the dots are centred";

    // Out-of-range pages are clamped to numberOfPages - 1. Page 7 becomes 2 with three pages, and
    // cutting to one page moves the current page to 0.
    control.setCurrentPage(7);
    EXPECT_EQ(control.currentPage(), 2);
    control.setNumberOfPages(1);
    EXPECT_EQ(control.currentPage(), 0);
}

} // namespace
