#include "statistics/XHHeatPropagetionViewCell.h"

#include "statistics/XHHeatProPagetionModel.h"

#include <utility>

using namespace platform;

XHHeatPropagetionViewCell::XHHeatPropagetionViewCell(const CGRect& frame) : XHChartPageCell(frame) {
    auto chart = std::make_shared<ChartView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height));
    heartView_ = chart;
    addChart(chart);
}

void XHHeatPropagetionViewCell::refreshWithID(const std::string& nameId, long time) {
    beginLoading(heartView().get());
    // The request keeps the cell until its answer is shown.
    auto self = std::static_pointer_cast<XHHeatPropagetionViewCell>(shared_from_this());
    XHHeatProPagetionModel::requestWithHeatProPagetion(
        nameId, time,
        [self](auto items, auto, auto date) { self->showPoints(std::move(items), date); });
}

void XHHeatPropagetionViewCell::showPoints(chart::CoordinateItems items,
                                           std::optional<NSDate> date) {
    const auto chart = heartView();
    endLoading(chart.get());
    if (!chart)
        return;
    chart->setCoordinateItems(std::move(items));
    chart->setCurrTime(date);
    chart->setDay(1);
    chart->setNeedsDisplay();
}
