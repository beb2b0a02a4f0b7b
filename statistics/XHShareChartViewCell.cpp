#include "statistics/XHShareChartViewCell.h"

#include "statistics/XHShareRatioModel.h"

#include <utility>

using namespace platform;

XHShareChartViewCell::XHShareChartViewCell(const CGRect& frame) : UICollectionViewCell(frame) {
    auto chart = std::make_shared<XHShareChartView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height));
    addSubview(chart);
    shareView_ = chart;

    auto spinner = std::make_shared<UIActivityIndicatorView>(
        CGRectMake(frame.size.width / 2 - 50, frame.size.height / 2 - 50, 100, 100));
    spinner->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
    spinner->setContentMode(UIViewContentModeCenter);
    spinner->setHidden(true);
    addSubview(spinner);
    activityIndicator_ = spinner;
}

void XHShareChartViewCell::refreshWithID(const std::string& nameId, long time) {
    const auto spinner = activityIndicator();
    const auto chart = shareView();
    if (spinner)
        spinner->setHidden(false);
    if (chart)
        chart->setHidden(true);
    if (spinner)
        spinner->startAnimating();
    // The request keeps the cell until its answer is shown.
    auto self = std::static_pointer_cast<XHShareChartViewCell>(shared_from_this());
    XHShareRatioModel::requestWithshareRatio(nameId, time, [self](auto items, auto, auto date) {
        self->showPoints(std::move(items), date);
    });
}

void XHShareChartViewCell::showPoints(chart::CoordinateItems items, std::optional<NSDate> date) {
    if (const auto spinner = activityIndicator()) {
        spinner->stopAnimating();
        spinner->setHidden(true);
    }
    const auto chart = shareView();
    if (!chart)
        return;
    chart->setHidden(false);
    chart->setCoordinateItems(std::move(items));
    chart->setCurrTime(date);
    chart->setDay(1);
    chart->layer()->setNeedsDisplay();
    chart->setNeedsDisplay();
}
