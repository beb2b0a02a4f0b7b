/*
 * Exercises the works screen controller in the fixture's window on a 375 by 667 screen, moving
 * time forward with advance so that timers and animations run. One test checks the static
 * item-size rule for each device model and screen. The rest open the screen and inspect the
 * five-page banner scroll view: its two-second stepping and wrap from page 3 back to page 1, and
 * the copy pages at both ends. They also cover the embedded works grid, the navigation bar and
 * profile button, pausing during drags and mouse wheels, release after popping, and rendered
 * screenshots.
 */
#include "WorksScreenFixture.h"

#include "app/Cell.h"
#include "app/XHPersonInfoViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/controls/UIImageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace platform;

namespace {

class MySceneControllerTest : public WorksScreenFixture {
protected:
    // Keeps only the image-view subviews of the banner, in subview order, so index i is banner
    // page i; any other subview fails the cast and is skipped.
    std::vector<std::shared_ptr<UIImageView>> bannerPages() const {
        std::vector<std::shared_ptr<UIImageView>> pages;
        for (const auto& view : scene_->scrollView()->subviews())
            if (auto page = std::dynamic_pointer_cast<UIImageView>(view))
                pages.push_back(page);
        return pages;
    }

    // The page the banner shows, in pages of the screen's width.
    double bannerPage() const { return scene_->scrollView()->contentOffset().x / 375; }
};

// Height is the screen height minus a banner height, the 64-point bar and a bottom margin, with
// the banner and margin scaled from the 667-point layout. For the 375 by 667 iPhone that is 667 -
// (102.5 + 64 + 70) = 430.5, and the width is 375 - 81 = 294. The 480-high iPhone uses a 60-point
// banner base and takes a third off the width; iPad takes 150 and iPod touch 128 off the width.
TEST(MySceneControllerItemSize, FollowsTheDeviceModelAndTheScreenHeight) {
    struct Case {
        const char* model;
        CGSize screen;
        CGSize expected;
    } cases[] = {
        {"iPhone", {375, 667}, {294, 430.5}},
        {"iPhone",
         {414, 736},
         {414 - 81.0 / 375 * 414, 736 - (102.5 / 667 * 736 + 64 + 70.0 / 667 * 736)}},
        {"iPhone", {320, 480}, {320 - 320.0 / 3, 480 - (60.0 / 667 * 480 + 64 + 70.0 / 667 * 480)}},
        {"iPad", {375, 667}, {375 - 150, 430.5}},
        {"iPod touch", {320, 480}, {320 - 128, 480 - (102.5 / 667 * 480 + 64 + 70.0 / 667 * 480)}},
    };
    for (const auto& c : cases) {
        // Labels any failure with the model and screen height, so a failing row of the table can
        // be told apart.
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.screen.height));
        const CGSize size = MySceneController::itemSize(c.model, c.screen, c.screen);
        // The expected values are themselves computed with divisions, so they are compared with a
        // tolerance rather than exactly.
        EXPECT_NEAR(size.width, c.expected.width, 1e-9);
        EXPECT_NEAR(size.height, c.expected.height, 1e-9);
    }
}

TEST_F(MySceneControllerTest, BuildsTheBannerAndTheGridUnderTheBars) {
    showWorksScreen();
    EXPECT_EQ(scene_->navigationItem()->title(), "我的作品");
    EXPECT_FALSE(navigation_->isNavigationBarHidden());

    const auto banner = scene_->scrollView();
    EXPECT_EQ(banner->frame(), CGRectMake(0, 64, 375, 102.5));
    // Zero content height leaves the banner scrolling only sideways across its five pages.
    EXPECT_EQ(banner->contentSize(), CGSizeMake(5 * 375, 0));
    EXPECT_TRUE(banner->isPagingEnabled());
    EXPECT_FALSE(banner->bounces());
    // Page 0 is a copy, so the banner starts on page 1, the first real image.
    EXPECT_EQ(banner->contentOffset(), CGPointMake(375, 0));
    const auto pages = bannerPages();
    ASSERT_EQ(pages.size(), 5u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Each page starts at a multiple of 375 but is 376 wide, one point wider than the step.
        EXPECT_EQ(pages[i]->frame(), CGRectMake(375.0 * static_cast<double>(i), 0, 376, 102.5));
        EXPECT_EQ(pages[i]->contentMode(), UIViewContentModeScaleAspectFill);
        EXPECT_TRUE(pages[i]->clipsToBounds());
    }

    const auto works = grid();
    ASSERT_EQ(scene_->childViewControllers().size(), 1u);
    EXPECT_EQ(scene_->childViewControllers()[0], works);
    EXPECT_EQ(works->view()->superview(), scene_->view());
    EXPECT_EQ(works->view()->frame(), CGRectMake(0, 166.5, 375, 500.5));
    const auto& layout = *works->collectionViewLayout();
    EXPECT_EQ(layout.scrollDirection(), UICollectionViewScrollDirectionHorizontal);
    EXPECT_EQ(layout.itemSize(), CGSizeMake(294, 430.5));
    EXPECT_EQ(layout.sectionInset(), UIEdgeInsetsMake(35, 40.5, 35, 40.5));
    EXPECT_EQ(layout.minimumLineSpacing(), 40.5);

    const auto profile = scene_->navigationItem()->leftBarButtonItem();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->customView()->frame().size, CGSizeMake(25, 22));
}

// Steps come every two seconds from showing the screen, so after advance(1) the loop samples
// halfway between steps, then covers one two-second period in forty 0.05-second frames. The
// expected rests 1, 2, 3, 1, 2 show the wrap from page 3 straight to page 1. The furthest offset
// stays below 3 * 375, so the banner never moves past page 3 toward copy page 4.
TEST_F(MySceneControllerTest, TheBannerStepsOnEveryTwoSecondsAndWrapsWithoutRestingOnTheCopy) {
    showWorksScreen();
    EXPECT_EQ(scene_->count(), 1);
    std::vector<long> rested;
    double furthest = 0;
    // Half-way between two steps the banner rests; small steps watch every offset shown.
    advance(1);
    for (int tick = 0; tick < 5; ++tick) {
        rested.push_back(std::lround(bannerPage()));
        EXPECT_DOUBLE_EQ(bannerPage(), static_cast<double>(rested.back())) << "at rest on a page";
        // count tracks the page the banner rests on.
        EXPECT_EQ(scene_->count(), rested.back());
        for (int step = 0; step < 40; ++step) {
            advance(0.05);
            furthest = std::max(furthest, scene_->scrollView()->contentOffset().x);
        }
    }
    EXPECT_EQ(rested, (std::vector<long>{1, 2, 3, 1, 2}));
    EXPECT_LT(furthest, 3 * 375 + 1e-9) << "never on the copy page 4";
}

// Page 0 must show the same pixels as page 3, and page 4 the same as page 1, so each copy page
// matches the real page it repeats; neighbouring real pages differ, which rules out every page
// sharing one image.
TEST_F(MySceneControllerTest, TheCopyPagesShowTheImagesTheyStandFor) {
    showWorksScreen();
    const auto pages = bannerPages();
    // Until every page has an image the comparisons below would read null images.
    waitFor([&] {
        return std::all_of(pages.begin(), pages.end(),
                           [](const auto& p) { return p->image() != nullptr; });
    });
    const auto pixels = [&](std::size_t page) { return pages[page]->image()->pixels(); };
    EXPECT_EQ(pixels(0), pixels(3)) << "page 0 repeats image 3";
    EXPECT_EQ(pixels(4), pixels(1)) << "page 4 repeats image 1";
    EXPECT_NE(pixels(1), pixels(2));
    EXPECT_NE(pixels(2), pixels(3));
    // bannerAddress builds the image address for a banner index from the service base URL.
    EXPECT_EQ(MySceneController::bannerAddress(2), service_.baseUrl() + "/ToviraApp/banner2.jpg");
}

// Without showing the screen: the grid controller is created on first request, the same instance
// comes back on the second, it is added once as the only child, and its view ends up inside the
// scene's view.
TEST_F(MySceneControllerTest, AskingForTheGridBeforeTheViewLoadedMakesOnlyOne) {
    const auto scene = std::make_shared<MySceneController>();
    const auto works = scene->collectionViewController();
    ASSERT_NE(works, nullptr);
    EXPECT_EQ(scene->collectionViewController(), works);
    ASSERT_EQ(scene->childViewControllers().size(), 1u);
    EXPECT_EQ(scene->childViewControllers()[0], works);
    EXPECT_EQ(works->view()->superview(), scene->view());
}

// The pushed screen hides the bar without animation; on popping back, the works screen must show
// it again rather than keep the hidden state.
TEST_F(MySceneControllerTest, ReturningFromAScreenThatHidTheBarShowsItAgain) {
    showWorksScreen();
    navigation_->pushViewController(std::make_shared<UIViewController>(), true);
    advance(1);
    navigation_->setNavigationBarHidden(true, false);
    navigation_->popViewControllerAnimated(true);
    advance(1);
    EXPECT_EQ(topScreen(), scene_);
    EXPECT_FALSE(navigation_->isNavigationBarHidden());
}

// The profile bar item is a custom view, so the test taps that view; after the push animation the
// profile screen is on top.
TEST_F(MySceneControllerTest, TheProfileButtonOpensTheProfile) {
    showWorksScreen();
    tap(*scene_->navigationItem()->leftBarButtonItem()->customView());
    advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<XHPersonInfoViewController>(topScreen()), nullptr);
}

// The fixture's own reference is dropped and only kept holds the screen, so the banner stopping
// must come from leaving the stack, not from destruction: ten seconds span five steps, yet the
// offset stays put.
TEST_F(MySceneControllerTest, LeavingTheStackStopsTheBannerAndReleasesTheScreen) {
    signIn();
    showWorksScreen();
    waitForList();
    std::weak_ptr<MySceneController> weak = scene_;
    std::weak_ptr<ExcellentCaseCollectionViewController> weakGrid = grid();

    // Held elsewhere, a popped works screen no longer steps its banner.
    auto kept = scene_;
    scene_.reset();
    navigation_->popToRootViewControllerAnimated(true);
    advance(1);
    const CGPoint offset = kept->scrollView()->contentOffset();
    advance(10);
    EXPECT_EQ(kept->scrollView()->contentOffset(), offset);

    std::weak_ptr<UIScrollView> banner = kept->scrollView();
    // Once kept is gone, advance(3) lets pending work run; the screen, its grid and the banner all
    // expiring shows that no timer or child keeps them alive.
    kept.reset();
    advance(3);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakGrid.expired());
    EXPECT_TRUE(banner.expired());
}

// Writes PNG screenshots under the build folder. The first shows the loaded screen. The next comes
// after dragging the grid 335 points left, about one 294-point item plus 40.5 spacing. The last is
// taken with the share panel opened from the cell at index path {0, 1}. Each render waits for
// images and transfers to finish.
TEST_F(MySceneControllerTest, RendersTheWorksScreenWithSampleWorks) {
    signIn();
    showWorksScreen();
    waitForList();
    const auto pages = bannerPages();
    waitFor([&] {
        return std::all_of(pages.begin(), pages.end(),
                           [](const auto& p) { return p->image() != nullptr; }) &&
               NSURLSession::sharedSession().runningTransfers() == 0;
    });
    advance(1);
    const auto folder = std::filesystem::path(TOVIRA_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(render((folder / "works-screen.png").string()));

    drag(*grid()->collectionView(), -335, 0);
    waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
    advance(1);
    EXPECT_TRUE(render((folder / "works-screen-scrolled.png").string()));

    const auto card =
        std::dynamic_pointer_cast<Cell>(grid()->collectionView()->cellForItemAtIndexPath({0, 1}));
    ASSERT_NE(card, nullptr);
    tap(*card->shareButton());
    advance(1);
    EXPECT_TRUE(render((folder / "works-screen-share-panel.png").string()));
}

// Renders the empty account's grid, then again after switching the shared web state to type 1 and
// reloading the grid.
TEST_F(MySceneControllerTest, RendersThePlaceholderCards) {
    const auto folder = std::filesystem::path(TOVIRA_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    signIn(devservice::sample::emptyAccount);
    showWorksScreen();
    waitForList();
    advance(1);
    EXPECT_TRUE(render((folder / "works-screen-no-works.png").string()));

    HHWebState::webState().setType(1);
    grid()->reload();
    advance(1);
    EXPECT_TRUE(render((folder / "works-screen-reload.png").string()));
}

// Runs once for each of two scroll views: the banner at y 115, inside its 64 to 166.5 band, and
// the grid at y 400, below 166.5. While a finger holds a 100-point drag, five seconds pass,
// spanning two step times, and neither the offset nor the count changes. A 100-point drag is less
// than half of a 375-point page, so after lifting, the expected next page is counted from the page
// before the drag.
TEST_F(MySceneControllerTest, TheBannerDoesNotStepWhileAFingerDragsAScrollViewAndResumesAfter) {
    signIn();
    showWorksScreen();
    waitForList();
    const auto banner = scene_->scrollView();
    const auto works = grid()->collectionView();
    struct Case {
        const char* what;
        UIScrollView* dragged;
        CGPoint from;
    };
    const Case cases[] = {
        {"the banner itself", banner.get(), CGPointMake(300, 115)},
        {"the works grid", works.get(), CGPointMake(300, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advance(1); // at rest between two steps
        const double page = std::round(bannerPage());
        const long count = scene_->count();
        window().sendTouch(UITouchPhaseBegan, c.from);
        window().sendTouch(UITouchPhaseMoved, CGPointMake(c.from.x - 100, c.from.y));
        ASSERT_TRUE(c.dragged->isDragging());
        const CGPoint held = banner->contentOffset();
        advance(5); // two steps and a half
        EXPECT_EQ(banner->contentOffset(), held) << "nothing but the finger moves the banner";
        EXPECT_EQ(scene_->count(), count);

        window().sendTouch(UITouchPhaseEnded, CGPointMake(c.from.x - 100, c.from.y));
        advance(0.4);
        // Same wrap as the timer: page 3 steps to 1, any other page steps one page on.
        const double next = page == 3 ? 1 : page + 1;
        // The missed step comes 0.4 s after lifting rather than at the next two-second mark; the
        // following one comes two seconds later.
        EXPECT_EQ(bannerPage(), next) << "one late step once the finger lifts";
        advance(2);
        EXPECT_EQ(bannerPage(), next == 3 ? 1 : next + 1) << "then steps at the old cadence";
    }
}

// The waits are chosen so that wheel turns land just before, just after and during the banner's
// own steps at 2, 4 and 6 seconds. Between turns, time moves in 10-millisecond frames, and
// whenever the banner is not animating its offset must be a whole page. Each turn must also be
// taken by the banner.
TEST_F(MySceneControllerTest, TheMouseWheelLeavesTheBannerOnWholePagesWhateverItsStepIsDoing) {
    showWorksScreen();
    const auto banner = scene_->scrollView();
    // As the desktop window delivers a wheel: to the first scroll view under the pointer
    // that scrolls sideways.
    const auto wheel = [&](int notches) {
        // (187, 115) is mid-width and inside the banner's 64 to 166.5 band; the walk up the
        // superview chain returns the first scroll view that accepts the sideways wheel, or null
        // if none does.
        for (auto view = window().hitTest(CGPointMake(187, 115)); view; view = view->superview()) {
            auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
            if (scrollView && scrollView->scrollHorizontallyByWheel(notches))
                return scrollView;
        }
        return std::shared_ptr<UIScrollView>();
    };
    // Seconds after the last wheel (the banner steps at 2, 4, 6, ...), and notches.
    const std::pair<double, int> turns[] = {
        {1, 1},    {1.1, -1}, {0.1, 1}, {0.05, 1},  {1.8, 2},  {0.1, -1}, {0.01, 1}, {1.88, -3},
        {0.15, 1}, {2.2, 1},  {0.3, 1}, {0.02, -1}, {1.45, 1}, {0.1, 1},  {0.1, 1},  {0.1, 1}};
    for (const auto& [wait, notches] : turns) {
        // The frame count is wait * 100 rounded, e.g. 1.88 s gives 188 frames of 0.01 s.
        for (int frame = 0; frame < std::lround(wait * 100); ++frame) {
            advance(0.01);
            if (!banner->isAnimating()) {
                EXPECT_EQ(bannerPage(), std::round(bannerPage())) << "at rest between pages";
            }
        }
        EXPECT_EQ(wheel(notches), banner);
    }
    // After the last turn, one second lets any running animation end, and the banner must then
    // rest on a whole page.
    advance(1);
    EXPECT_FALSE(banner->isAnimating());
    EXPECT_EQ(bannerPage(), std::round(bannerPage()));
}

} // namespace
