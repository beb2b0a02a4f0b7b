#pragma once

#include "statistics/XHChartPageCell.h"
#include "statistics/charts/XHBarChatView.h"

#include <memory>
#include <string>

// Page 3 of the statistics pager: a work's spread over the first levels of sharing. Each
// refresh asks the service again; while it waits the chart is hidden behind a spinner.
class XHSpreadLevelPropagetionViewCell : public XHChartPageCell {
public:
    explicit XHSpreadLevelPropagetionViewCell(const platform::CGRect& frame);

    std::shared_ptr<XHBarChatView> levelView() const { return levelView_.lock(); }

    // The levels cover the whole life of the work; the time is passed on as it is.
    void refreshWithID(const std::string& nameId, long time);

private:
    void showPoints(chart::CoordinateItems items);

    std::weak_ptr<XHBarChatView> levelView_;
};
