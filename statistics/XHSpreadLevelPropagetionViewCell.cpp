#include "statistics/XHSpreadLevelPropagetionViewCell.h"

#include "statistics/XHSpreadLevelPropagetionModel.h"

#include <utility>

using namespace platform;

XHSpreadLevelPropagetionViewCell::XHSpreadLevelPropagetionViewCell(const CGRect& frame)
    : XHChartPageCell(frame) {
    auto chart = std::make_shared<XHBarChatView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height));
    levelView_ = chart;
    addChart(chart);
}

void XHSpreadLevelPropagetionViewCell::refreshWithID(const std::string& nameId, long time) {
    beginLoading(levelView().get());
    // The request keeps the cell until its answer is shown.
    auto self = std::static_pointer_cast<XHSpreadLevelPropagetionViewCell>(shared_from_this());
    XHSpreadLevelPropagetionModel::requestWithSpreadLevelPropagetion(
        nameId, time, [self](auto items, auto, auto) { self->showPoints(std::move(items)); });
}

void XHSpreadLevelPropagetionViewCell::showPoints(chart::CoordinateItems items) {
    const auto chart = levelView();
    endLoading(chart.get());
    if (!chart)
        return;
    chart->setCoordinateItems(std::move(items));
    chart->setNeedsDisplay();
}
