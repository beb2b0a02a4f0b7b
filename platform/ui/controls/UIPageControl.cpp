/*
 * Holds a page count and a current page that is kept in range, and draws one filled circle per
 * page. Both setters clamp their input and skip redraw when nothing changes.
 */
#include "platform/ui/controls/UIPageControl.h"

#include <algorithm>

namespace platform {

UIPageControl::UIPageControl() : UIPageControl(CGRectZero) {}

UIPageControl::UIPageControl(const CGRect& frame) : UIControl(frame) {}

void UIPageControl::setNumberOfPages(long pages) {
    // Negative counts become 0. Reducing the count pulls the current page back: for example, with
    // 5 pages on page 4, setting 3 pages moves it to page 2. With no pages, the current page is 0.
    pages = std::max(0L, pages);
    if (pages == numberOfPages_)
        return;
    numberOfPages_ = pages;
    currentPage_ = std::clamp(currentPage_, 0L, std::max(0L, pages - 1));
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(long page) {
    page = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
    if (page == currentPage_)
        return;
    currentPage_ = page;
    setNeedsDisplay();
}

void UIPageControl::setPageIndicatorTintColor(const UIColor& color) {
    if (color == dotColor_)
        return;
    dotColor_ = color;
    setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(const UIColor& color) {
    if (color == currentDotColor_)
        return;
    currentDotColor_ = color;
    setNeedsDisplay();
}

CGRect UIPageControl::dotRect(long page, const CGRect& bounds) const {
    // The row width is (n − 1) × 16 + 7. For example, 3 pages give 39, so in bounds with midX 100
    // the dots start at 80.5, 96.5 and 112.5.
    const double width = numberOfPages_ > 0 ? (numberOfPages_ - 1) * dotPitch + dotDiameter : 0;
    const double x = CGRectGetMidX(bounds) - width / 2 + page * dotPitch;
    return CGRectMake(x, CGRectGetMidY(bounds) - dotDiameter / 2, dotDiameter, dotDiameter);
}

void UIPageControl::drawRect(CGContext& context, const CGRect&) {
    for (long page = 0; page < numberOfPages_; ++page) {
        // The current page's dot uses its own colour; every other dot shares dotColor_.
        context.setFillColor(page == currentPage_ ? currentDotColor_ : dotColor_);
        context.fillEllipseInRect(dotRect(page, bounds()));
    }
}

} // namespace platform
