#include "statistics/XHHeatPropagetionViewCell.h"

#include "statistics/XHHeatProPagetionModel.h"

#include <utility>

using namespace platform;

XHHeatPropagetionViewCell::XHHeatPropagetionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame) {
    auto chart = std::make_shared<ChartView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height));
    addSubview(chart);
    heartView_ = chart;

    auto spinner = std::make_shared<UIActivityIndicatorView>(
        CGRectMake(frame.size.width / 2 - 50, frame.size.height / 2 - 50, 100, 100));
    spinner->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
    spinner->setContentMode(UIViewContentModeCenter);
    spinner->setHidden(true);
    addSubview(spinner);
    activityIndicator_ = spinner;
}

void XHHeatPropagetionViewCell::refreshWithID(const std::string& nameId, long time) {
    const auto spinner = activityIndicator();
    const auto chart = heartView();
    if (spinner)
        spinner->setHidden(false);
    if (chart)
        chart->setHidden(true);
    if (spinner)
        spinner->startAnimating();
    // The request keeps the cell until its answer is shown.
    auto self = std::static_pointer_cast<XHHeatPropagetionViewCell>(shared_from_this());
    XHHeatProPagetionModel::requestWithHeatProPagetion(
        nameId, time,
        [self](auto items, auto, auto date) { self->showPoints(std::move(items), date); });
}

void XHHeatPropagetionViewCell::showPoints(chart::CoordinateItems items,
                                           std::optional<NSDate> date) {
    if (const auto spinner = activityIndicator()) {
        spinner->stopAnimating();
        spinner->setHidden(true);
    }
    const auto chart = heartView();
    if (!chart)
        return;
    chart->setHidden(false);
    chart->setCoordinateItems(std::move(items));
    chart->setCurrTime(date);
    chart->setDay(1);
    chart->setNeedsDisplay();
}
