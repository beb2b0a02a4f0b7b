/*
 * Builds the signed-in home screen. viewDidLoad creates a paged banner of remote images, starts a
 * repeating timer that advances it, then embeds the works grid below it as a child controller and
 * adds the profile button. The banner must exist before the grid, because the grid's top is the
 * banner's bottom. The screen reaches the timer only through a weak handle, and the timer holds
 * the screen only weakly. stopBanner runs both from the destructor and when the screen leaves its
 * parent.
 */
#include "app/MySceneController.h"

#include "app/XHPersonInfoViewController.h"
#include "config/Settings.h"
#include "platform/components/UIImageViewWebCache.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/Extention.h"

using namespace platform;

namespace {

UIColor background() {
    return rgb(232, 232, 231);
}

CGSize screenSize() {
    return UIScreen::mainScreen().bounds().size;
}

// Under the status and navigation bars.
constexpr double kBarsHeight = 64;

} // namespace

MySceneController::~MySceneController() {
    stopBanner();
}

std::shared_ptr<MySceneController> MySceneController::self() {
    return std::static_pointer_cast<MySceneController>(shared_from_this());
}

std::string MySceneController::bannerAddress(int index) {
    return config::settings().imageHost + "/ToviraApp/banner" + std::to_string(index) + ".jpg";
}

// Cards shrink from the view size by fixed fractions of the screen. An "iPhone" model with a 375 x
// 667 screen and view gives 294 x 430.5 (375 - 81, and 667 - 102.5 - 64 - 70). The 480-point-high
// "iPhone" case with a 320 x 480 view gives about 213.3 x 322.4. Any other model text keeps the
// iPhone height but takes 150/375 of the screen width off.
CGSize MySceneController::itemSize(const std::string& deviceModel, CGSize screen, CGSize view) {
    if (deviceModel == "iPhone" && screen.height == 480)
        return CGSizeMake(view.width - screen.width / 3,
                          view.height - (60 / 667.0 * screen.height + kBarsHeight +
                                         2 * 35 / 667.0 * screen.height));
    const double height =
        view.height - (102.5 / 667 * screen.height + kBarsHeight + 2 * 35 / 667.0 * screen.height);
    if (deviceModel == "iPhone")
        return CGSizeMake(view.width - 81 / 375.0 * screen.width, height);
    return CGSizeMake(view.width - 150 / 375.0 * screen.width, height);
}

void MySceneController::viewDidLoad() {
    UIViewController::viewDidLoad();
    scrollviewData();
    collectionViewController();
    navigationItem()->setTitle("我的作品");

    auto profile = std::make_shared<UIButton>(CGRectMake(0, 0, 25, 22));
    profile->setImage(UIImage::imageNamed("sz"), UIControlStateNormal);
    profile->addTarget(self(), &MySceneController::navigationBtnClick, UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(profile));

    view()->setBackgroundColor(background());
}

void MySceneController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (const auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void MySceneController::didMoveToParentViewController(
    const std::shared_ptr<UIViewController>& parent) {
    UIViewController::didMoveToParentViewController(parent);
    // A null parent means the screen has left its container, so the banner stops even if something
    // still holds the screen.
    if (!parent)
        stopBanner();
}

void MySceneController::navigationBtnClick() {
    if (const auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<XHPersonInfoViewController>(), true);
}

std::shared_ptr<ExcellentCaseCollectionViewController>
MySceneController::collectionViewController() {
    // Loading the view builds the grid (viewDidLoad asks for it), so load it first.
    const CGSize viewSize = view()->frame().size;
    if (collectionViewController_)
        return collectionViewController_;
    const CGSize screen = screenSize();

    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setItemSize(itemSize(UIDevice::currentDevice().model(), screen, viewSize));
    layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    // All four insets are fractions of the screen's height.
    layout->setSectionInset(UIEdgeInsetsMake(35 / 667.0 * screen.height, 40.5 / 667 * screen.height,
                                             35 / 667.0 * screen.height,
                                             40.5 / 667 * screen.height));
    layout->setMinimumLineSpacing(40.5 / 375 * screen.width);

    collectionViewController_ = std::make_shared<ExcellentCaseCollectionViewController>(layout);
    const auto grid = collectionViewController_->view();
    // The grid starts at the banner's bottom and fills the height left after the bars and the
    // banner: 500.5 points with a 667-point view and screen.
    grid->setFrame(CGRectMake(0, ::y(scrollView_) + ::h(scrollView_), viewSize.width,
                              viewSize.height - kBarsHeight - 102.5 / 667 * screen.height));
    grid->setBackgroundColor(background());
    addChildViewController(collectionViewController_);
    view()->addSubview(grid);
    return collectionViewController_;
}

void MySceneController::scrollviewData() {
    const double width = ::w(view());
    const double height = 102.5 / 667 * screenSize().height;
    scrollView_ = std::make_shared<UIScrollView>(CGRectMake(0, kBarsHeight, width, height));
    // Makes room for the three images plus a copy page at each end. Starting at offset width shows
    // page 1, the first image, and count_ then tracks that page. For width 375, the pages start at
    // 0 through 1500 and the content is 1875 wide.
    scrollView_->setContentSize(CGSizeMake((kBannerImages + 2) * width, 0));
    scrollView_->setPagingEnabled(true);
    scrollView_->setContentOffset(CGPointMake(width, 0));
    setAutomaticallyAdjustsScrollViewInsets(false);
    scrollView_->setScrollEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBounces(false);
    view()->addSubview(scrollView_);

    // Page 0 repeats the last image and the last page the first, so the banner can wrap.
    for (int page = 0; page <= kBannerImages + 1; ++page) {
        // With three images the pages show images 3, 1, 2, 3, 1.
        const int image = page == 0 ? kBannerImages : page == kBannerImages + 1 ? 1 : page;
        // One point wider than a page, so neighbouring pages overlap.
        auto imageView = std::make_shared<UIImageView>(
            CGRectMake(page * width, 0, ::w(scrollView_) + 1, ::h(scrollView_)));
        imageView->setContentMode(UIViewContentModeScaleAspectFill);
        imageView->setClipsToBounds(true);
        scrollView_->addSubview(imageView);
        setImageWithURL(imageView.get(), bannerAddress(image));
    }
    pageCtlData();
}

void MySceneController::pageCtlData() {
    // Stopping first keeps repeated calls from leaving two timers that both advance the banner.
    stopBanner();
    // The run loop holds the timer; the timer holds the screen only weakly, so a popped
    // screen is released (and its destructor stops the timer).
    timer_ = NSTimer::scheduledTimerWithTimeInterval(
        kBannerInterval, true, [weak = std::weak_ptr<MySceneController>(self())](NSTimer& timer) {
            if (const auto screen = weak.lock())
                screen->changePic(timer);
            else
                timer.invalidate();
        });
    // A count_ of 1 matches the starting offset set in scrollviewData.
    count_ = 1;
}

// Each tick animates to page count_. With three images, the ticks go to pages 2 and 3. The next
// tick makes count_ 4, which resets it to 1, jumps without animation to page 0 (image 3, as on
// page 3), then animates to page 1, image 1. The timer therefore never scrolls to the last copy
// page.
void MySceneController::changePic(NSTimer&) {
    if (!scrollView_)
        return;
    const double width = ::w(view());
    ++count_;
    if (count_ == kBannerImages + 1) {
        // Page 0 shows the image that is on screen, so the jump cannot be seen.
        count_ = 1;
        scrollView_->setContentOffset(CGPointMake(0, 0));
    }
    scrollView_->setContentOffset(CGPointMake(width * count_, 0), true);
}

// Invalidates a live timer, if there is one, and drops the handle, so a second call does nothing.
void MySceneController::stopBanner() {
    if (const auto timer = timer_.lock())
        timer->invalidate();
    timer_.reset();
}
