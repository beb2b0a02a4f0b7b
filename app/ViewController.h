#pragma once

#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIScrollViewDelegate.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/controls/UIPageControl.h"

#include <memory>
#include <string>
#include <vector>

// The first-launch guide: three full-screen pictures paged sideways with a page control;
// a tap on the last one pushes the sign-in screen. It stays at the bottom of the stack.
class ViewController : public platform::UIViewController, public platform::UIScrollViewDelegate {
public:
    void viewDidLoad() override;
    // The pictures the guide shows, for loading ahead of it.
    static std::vector<std::string> pictureNames();

    // The paging strip over the whole view.
    void scrollViewData();
    // The page control and the pictures in the strip.
    void pageControlData();
    // A tap on the last picture: pushes a new sign-in screen, animated.
    void TapAction();
    // The current dot is the whole number of pages scrolled past.
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

    const std::shared_ptr<platform::UIScrollView>& scrollView() const { return scrollView_; }
    void setScrollView(std::shared_ptr<platform::UIScrollView> v) { scrollView_ = std::move(v); }
    const std::shared_ptr<platform::UIPageControl>& pageControl() const { return pageControl_; }
    void setPageControl(std::shared_ptr<platform::UIPageControl> v) { pageControl_ = std::move(v); }

private:
    std::shared_ptr<platform::UIScrollView> scrollView_;
    std::shared_ptr<platform::UIPageControl> pageControl_;
};
