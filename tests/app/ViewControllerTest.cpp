#include "app/ViewController.h"
#include "platform/ui/controls/UIImageView.h"
#include "tests/app/ShellFixture.h"

using namespace platform;

namespace {

class ViewControllerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        launch(); // the first launch
        guide_ = top<ViewController>();
        ASSERT_TRUE(guide_);
    }

    std::vector<std::shared_ptr<UIImageView>> pictures() const {
        std::vector<std::shared_ptr<UIImageView>> found;
        for (const auto& view : guide_->scrollView()->subviews())
            if (auto picture = std::dynamic_pointer_cast<UIImageView>(view))
                found.push_back(picture);
        return found;
    }

    std::shared_ptr<ViewController> guide_;
};

TEST_F(ViewControllerTest, ThreePicturesFillTheScreenAboveThePageControl) {
    EXPECT_TRUE(stack()->isNavigationBarHidden());
    const auto strip = guide_->scrollView();
    EXPECT_EQ(strip->frame(), CGRectMake(0, 0, 375, 667));
    EXPECT_TRUE(strip->isPagingEnabled());
    EXPECT_FALSE(strip->bounces());
    EXPECT_EQ(strip->contentSize(), CGSizeMake(3 * 375, 667));
    const auto shown = pictures();
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->frame(), CGRectMake(375.0 * static_cast<double>(i), 0, 375, 667));
        EXPECT_EQ(shown[i]->image(),
                  UIImage::imageNamed("GuidePageImage_" + std::to_string(i + 1)));
    }
    const auto dots = guide_->pageControl();
    EXPECT_EQ(dots->frame(), CGRectMake(10, 617, 355, 20));
    EXPECT_EQ(dots->numberOfPages(), 3);
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_EQ(dots->superview(), guide_->view());
    EXPECT_EQ(guide_->view()->subviews().back(), dots) << "above the strip";

    std::filesystem::create_directories(TOVIRA_BINARY_DIR "/screenshots");
    EXPECT_TRUE(render(TOVIRA_BINARY_DIR "/screenshots/guide.png"));
}

TEST_F(ViewControllerTest, TheDotAdvancesOnceThePageIsFullyInPlace) {
    const auto strip = guide_->scrollView();
    const struct {
        double offset;
        long page;
    } steps[] = {
        {0, 0},
        {187.5, 0},
        {374.9, 0},
        {375, 1},
        {600, 1},
        {750, 2},
        // back again: the dot drops as soon as the strip leaves the page
        {749.5, 1},
        {375, 1},
        {374.5, 0},
        {0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        strip->setContentOffset(CGPointMake(step.offset, 0));
        EXPECT_EQ(guide_->pageControl()->currentPage(), step.page);
    }
}

TEST_F(ViewControllerTest, SwipingPagesMovesTheDot) {
    drag(*guide_->scrollView(), -300, 0);
    settle();
    EXPECT_EQ(guide_->scrollView()->contentOffset().x, 375);
    EXPECT_EQ(guide_->pageControl()->currentPage(), 1);
    drag(*guide_->scrollView(), 300, 0);
    settle();
    EXPECT_EQ(guide_->pageControl()->currentPage(), 0);
}

TEST_F(ViewControllerTest, OnlyTheLastPictureLeadsToSignIn) {
    for (double page : {0.0, 1.0}) {
        guide_->scrollView()->setContentOffset(CGPointMake(page * 375, 0));
        tapAt(CGPointMake(187, 300));
        settle();
        EXPECT_EQ(depth(), 1u);
    }
    guide_->scrollView()->setContentOffset(CGPointMake(750, 0));
    tap(*pictures().back());
    ASSERT_EQ(depth(), 2u);
    EXPECT_TRUE(top<LoginController>());
    EXPECT_TRUE(stack()->topViewController()->view()->layer()->animationForKey("frame"))
        << "pushed animated";
    settle();

    // Each tap pushes a new one, once the guide shows again.
    const auto first = top<LoginController>();
    stack()->popToRootViewControllerAnimated(false);
    settle();
    tap(*pictures().back());
    settle();
    EXPECT_TRUE(top<LoginController>());
    EXPECT_NE(top<LoginController>(), first);
}

} // namespace
