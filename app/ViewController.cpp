/*
 * Builds the guide. viewDidLoad hides the navigation bar, then scrollViewData makes the paging
 * strip and pageControlData makes the page control and one picture per page; that order is needed
 * because pageControlData reads the strip's bounds. Scrolling moves the page control through
 * scrollViewDidScroll, and a tap on the last picture pushes a new sign-in screen.
 */
#include "app/ViewController.h"

#include "app/LoginController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/navigation/UINavigationController.h"

#include <cmath>

using namespace platform;

namespace {
const char* const kPictures[] = {"GuidePageImage_1", "GuidePageImage_2", "GuidePageImage_3"};
// The page count follows the picture table, so adding a name adds a page, its dot and its share of
// the content width.
constexpr long kPages = std::size(kPictures);
} // namespace

std::vector<std::string> ViewController::pictureNames() {
    return {std::begin(kPictures), std::end(kPictures)};
}

void ViewController::viewDidLoad() {
    view()->setBackgroundColor(UIColor::orangeColor());
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    scrollViewData();
    pageControlData();
}

void ViewController::scrollViewData() {
    scrollView_ = std::make_shared<UIScrollView>(view()->bounds());
    scrollView_->setBackgroundColor(UIColor::blackColor());
    view()->addSubview(scrollView_);
    // Keeps the strip's insets fixed, so page i sits exactly at offset i times the width.
    setAutomaticallyAdjustsScrollViewInsets(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setScrollEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBounces(false);
    scrollView_->setDelegate(std::dynamic_pointer_cast<ViewController>(shared_from_this()));
}

void ViewController::pageControlData() {
    const CGSize size = view()->bounds().size;
    pageControl_ =
        std::make_shared<UIPageControl>(CGRectMake(10, size.height - 50, size.width - 20, 20));
    view()->addSubview(pageControl_);

    const CGSize page = scrollView_->bounds().size;
    for (long i = 0; i < kPages; ++i) {
        auto picture =
            std::make_shared<UIImageView>(CGRectMake(i * page.width, 0, page.width, page.height));
        picture->setImage(UIImage::imageNamed(kPictures[i]));
        scrollView_->addSubview(picture);
        if (i == kPages - 1) {
            picture->setUserInteractionEnabled(true);
            picture->addGestureRecognizer(UITapGestureRecognizer::initWithTarget(
                shared_from_this(), &ViewController::TapAction));
        }
    }
    scrollView_->setContentSize(CGSizeMake(kPages * page.width, page.height));

    pageControl_->setNumberOfPages(kPages);
    pageControl_->setCurrentPage(0);
    pageControl_->setPageIndicatorTintColor(rgb(217, 217, 217));
    pageControl_->setCurrentPageIndicatorTintColor(rgb(10, 10, 10));
}

void ViewController::TapAction() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<LoginController>(), true);
}

void ViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    const double width = scrollView.bounds().size.width;
    // Returns before the page control exists, and while the strip has no width, which would
    // otherwise divide by zero.
    if (!pageControl_ || width <= 0)
        return;
    // The offset is divided by the width and truncated: at x = 560 on a 375-wide strip, 560/375 ≈
    // 1.49 gives dot 1, which stays lit until the third page is fully in view.
    pageControl_->setCurrentPage(
        static_cast<long>(std::trunc(std::fabs(scrollView.contentOffset().x) / width)));
}
