#include "statistics/XHChartPageCell.h"

using namespace platform;

void XHChartPageCell::addChart(const std::shared_ptr<UIView>& chart) {
    addSubview(chart);
    const CGRect page = frame();
    auto spinner = std::make_shared<UIActivityIndicatorView>(
        CGRectMake(page.size.width / 2 - 50, page.size.height / 2 - 50, 100, 100));
    spinner->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
    spinner->setContentMode(UIViewContentModeCenter);
    spinner->setHidden(true);
    addSubview(spinner);
    activityIndicator_ = spinner;
}

void XHChartPageCell::beginLoading(UIView* chart) {
    const auto spinner = activityIndicator();
    if (spinner)
        spinner->setHidden(false);
    if (chart)
        chart->setHidden(true);
    if (spinner)
        spinner->startAnimating();
}

void XHChartPageCell::endLoading(UIView* chart) {
    if (const auto spinner = activityIndicator()) {
        spinner->stopAnimating();
        spinner->setHidden(true);
    }
    if (chart)
        chart->setHidden(false);
}
