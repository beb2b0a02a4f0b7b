/*
 * Fills pager page 3 with the level bar chart. Every time gets the spread-level request. The
 * points go straight to the bar view, with no hour grouping and no date.
 */
#include "statistics/XHSpreadLevelPropagetionViewCell.h"

#include "statistics/XHSpreadLevelPropagetionModel.h"

#include <utility>

using namespace platform;

XHSpreadLevelPropagetionViewCell::XHSpreadLevelPropagetionViewCell(const CGRect& frame)
    : XHChartPageCell(frame) {
    addChart(std::make_shared<XHBarChatView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height)));
}

XHChartPageCell::PointsRequest XHSpreadLevelPropagetionViewCell::pointsRequest(long) const {
    return &XHSpreadLevelPropagetionModel::requestWithSpreadLevelPropagetion;
}

void XHSpreadLevelPropagetionViewCell::showPoints(chart::CoordinateItems items,
                                                  std::optional<NSDate>, long) {
    const auto view = levelView();
    // The points are replaced first, and then the view is marked for redrawing so that the new
    // bars are drawn.
    view->setCoordinateItems(std::move(items));
    view->setNeedsDisplay();
}
