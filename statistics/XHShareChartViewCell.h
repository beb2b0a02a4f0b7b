#pragma once

#include "platform/foundation/NSDate.h"
#include "statistics/XHChartPageCell.h"
#include "statistics/charts/XHShareChartView.h"

#include <memory>
#include <optional>
#include <string>

// Page 1 of the statistics pager: the share ratio of one day by the hour. Each refresh
// asks the service again; while it waits the chart is hidden behind a spinner.
class XHShareChartViewCell : public XHChartPageCell {
public:
    explicit XHShareChartViewCell(const platform::CGRect& frame);

    std::shared_ptr<XHShareChartView> shareView() const { return shareView_.lock(); }

    // Time 0 today, 1..6 days ago.
    void refreshWithID(const std::string& nameId, long time);

private:
    void showPoints(chart::CoordinateItems items, std::optional<platform::NSDate> date);

    std::weak_ptr<XHShareChartView> shareView_;
};
