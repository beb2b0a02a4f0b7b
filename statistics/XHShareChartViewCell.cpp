#include "statistics/XHShareChartViewCell.h"

#include "statistics/XHShareRatioModel.h"

#include <utility>

using namespace platform;

XHShareChartViewCell::XHShareChartViewCell(const CGRect& frame) : XHChartPageCell(frame) {
    auto chart = std::make_shared<XHShareChartView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height));
    shareView_ = chart;
    addChart(chart);
}

void XHShareChartViewCell::refreshWithID(const std::string& nameId, long time) {
    beginLoading(shareView().get());
    // The request keeps the cell until its answer is shown.
    auto self = std::static_pointer_cast<XHShareChartViewCell>(shared_from_this());
    XHShareRatioModel::requestWithshareRatio(nameId, time, [self](auto items, auto, auto date) {
        self->showPoints(std::move(items), date);
    });
}

void XHShareChartViewCell::showPoints(chart::CoordinateItems items, std::optional<NSDate> date) {
    const auto chart = shareView();
    endLoading(chart.get());
    if (!chart)
        return;
    chart->setCoordinateItems(std::move(items));
    chart->setCurrTime(date);
    chart->setDay(1);
    chart->layer()->setNeedsDisplay();
    chart->setNeedsDisplay();
}
