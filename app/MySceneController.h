#pragma once

#include "app/ExcellentCaseCollectionViewController.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/CGSize.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <string>

// The home screen of a signed-in user: the profile button, a banner of three remote
// images that moves on by one page every 2 seconds (wrapping through copy pages at both
// ends), and the works grid below it as a child screen.
class MySceneController : public platform::UIViewController {
public:
    static constexpr int kBannerImages = 3;
    static constexpr double kBannerInterval = 2.0;

    // Stops the banner timer.
    ~MySceneController() override;

    // The banner (and its timer), the grid, the title, the profile button, the background.
    void viewDidLoad() override;
    // Shows the navigation bar again, without animation.
    void viewWillAppear(bool animated) override;
    // Leaving the navigation stack stops the banner timer.
    void didMoveToParentViewController(
        const std::shared_ptr<platform::UIViewController>& parent) override;

    // The profile button: pushes the profile screen.
    void navigationBtnClick();
    // The grid, made and embedded on the first call.
    std::shared_ptr<ExcellentCaseCollectionViewController> collectionViewController();
    // Builds the banner, then starts its timer.
    void scrollviewData();
    void pageCtlData();
    // One banner step.
    void changePic(platform::NSTimer& timer);

    const std::shared_ptr<platform::UIScrollView>& scrollView() const { return scrollView_; }
    void setScrollView(std::shared_ptr<platform::UIScrollView> v) { scrollView_ = std::move(v); }
    long count() const { return count_; }
    void setCount(long value) { count_ = value; }

    // Address of banner image `index` (1 to 3) on the image-storage host.
    static std::string bannerAddress(int index);
    // The size of a work card for the device's model text, the main screen's size and the
    // works screen's view size.
    static platform::CGSize itemSize(const std::string& deviceModel, platform::CGSize screen,
                                     platform::CGSize view);

private:
    std::shared_ptr<MySceneController> self();
    void stopBanner();

    std::shared_ptr<platform::UIScrollView> scrollView_;
    std::shared_ptr<ExcellentCaseCollectionViewController> collectionViewController_;
    long count_ = 0;
    // The run loop holds the timer; this only lets the screen stop it.
    std::weak_ptr<platform::NSTimer> timer_;
};
