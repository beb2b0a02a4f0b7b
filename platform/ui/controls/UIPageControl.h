#pragma once

#include "platform/ui/UIControl.h"

namespace platform {

// A row of dots, one per page, centred in its bounds; the current page's dot has its own
// colour. It shows the page; taps on it change nothing.
class UIPageControl : public UIControl {
public:
    static constexpr double dotDiameter = 7;
    static constexpr double dotPitch = 16;

    UIPageControl();
    explicit UIPageControl(const CGRect& frame);

    long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(long pages);
    // Kept within the pages.
    long currentPage() const { return currentPage_; }
    void setCurrentPage(long page);
    const UIColor& pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(const UIColor& color);
    const UIColor& currentPageIndicatorTintColor() const { return currentDotColor_; }
    void setCurrentPageIndicatorTintColor(const UIColor& color);

    // The dot of `page` within `bounds`.
    CGRect dotRect(long page, const CGRect& bounds) const;
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    long numberOfPages_ = 0;
    long currentPage_ = 0;
    UIColor dotColor_ = UIColor::colorWithWhite(1, 0.2);
    UIColor currentDotColor_ = UIColor::whiteColor();
};

} // namespace platform
