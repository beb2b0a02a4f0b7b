#include "statistics/XHSpreadLevelPropagetionViewCell.h"

#include "statistics/XHSpreadLevelPropagetionModel.h"

#include <utility>

using namespace platform;

XHSpreadLevelPropagetionViewCell::XHSpreadLevelPropagetionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame) {
    auto chart = std::make_shared<XHBarChatView>(
        CGRectMake(0, frame.origin.y, frame.size.width, frame.size.height));
    addSubview(chart);
    levelView_ = chart;

    auto spinner = std::make_shared<UIActivityIndicatorView>(
        CGRectMake(frame.size.width / 2 - 50, frame.size.height / 2 - 50, 100, 100));
    spinner->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
    spinner->setContentMode(UIViewContentModeCenter);
    spinner->setHidden(true);
    addSubview(spinner);
    activityIndicator_ = spinner;
}

void XHSpreadLevelPropagetionViewCell::refreshWithID(const std::string& nameId, long time) {
    const auto spinner = activityIndicator();
    const auto chart = levelView();
    if (spinner)
        spinner->setHidden(false);
    if (chart)
        chart->setHidden(true);
    if (spinner)
        spinner->startAnimating();
    // The request keeps the cell until its answer is shown.
    auto self = std::static_pointer_cast<XHSpreadLevelPropagetionViewCell>(shared_from_this());
    XHSpreadLevelPropagetionModel::requestWithSpreadLevelPropagetion(
        nameId, time, [self](auto items, auto, auto) { self->showPoints(std::move(items)); });
}

void XHSpreadLevelPropagetionViewCell::showPoints(chart::CoordinateItems items) {
    if (const auto spinner = activityIndicator()) {
        spinner->stopAnimating();
        spinner->setHidden(true);
    }
    const auto chart = levelView();
    if (!chart)
        return;
    chart->setHidden(false);
    chart->setCoordinateItems(std::move(items));
    chart->setNeedsDisplay();
}
