/*
 * Builds the heat propagation page. The cell asks the heat model no matter which time it is given,
 * and draws the answer as an hourly chart with a day step of 1, without redrawing the layer.
 */
#include "statistics/XHHeatPropagetionViewCell.h"

#include "statistics/XHHeatProPagetionModel.h"

#include <utility>

using namespace platform;

XHHeatPropagetionViewCell::XHHeatPropagetionViewCell(const CGRect& frame) : XHChartPageCell(frame) {
    // The chart spans the cell's width and height.
    addChart(std::make_shared<ChartView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height)));
}

XHChartPageCell::PointsRequest XHHeatPropagetionViewCell::pointsRequest(long) const {
    return &XHHeatProPagetionModel::requestWithHeatProPagetion;
}

void XHHeatPropagetionViewCell::showPoints(chart::CoordinateItems items, std::optional<NSDate> date,
                                           long) {
    // The base class calls showPoints only while the chart exists, so dereferencing it here does
    // not meet a null.
    showHours(*heartView(), std::move(items), date, 1, false);
}
