/*
 * Fills pager page 1 with share ratios. Every time gets the share-ratio request, and the answer is
 * always drawn by the hour with step 1.
 */
#include "statistics/XHShareChartViewCell.h"

#include "statistics/XHShareRatioModel.h"

#include <utility>

using namespace platform;

XHShareChartViewCell::XHShareChartViewCell(const CGRect& frame) : XHChartPageCell(frame) {
    // The chart sits at x 0 but keeps the cell's y and size.
    addChart(std::make_shared<XHShareChartView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height)));
}

XHChartPageCell::PointsRequest XHShareChartViewCell::pointsRequest(long) const {
    return &XHShareRatioModel::requestWithshareRatio;
}

void XHShareChartViewCell::showPoints(chart::CoordinateItems items, std::optional<NSDate> date,
                                      long) {
    showHours(*shareView(), std::move(items), date, 1, true);
}
