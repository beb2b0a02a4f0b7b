#pragma once

#include "platform/foundation/NSDate.h"
#include "statistics/XHChartPageCell.h"
#include "statistics/charts/ChartView.h"

#include <memory>
#include <optional>
#include <string>

// Page 2 of the statistics pager: the heat propagation of one day by the hour. Each
// refresh asks the service again; while it waits the chart is hidden behind a spinner.
class XHHeatPropagetionViewCell : public XHChartPageCell {
public:
    explicit XHHeatPropagetionViewCell(const platform::CGRect& frame);

    std::shared_ptr<ChartView> heartView() const { return heartView_.lock(); }

    // Time 0 today, 1..6 days ago.
    void refreshWithID(const std::string& nameId, long time);

private:
    void showPoints(chart::CoordinateItems items, std::optional<platform::NSDate> date);

    std::weak_ptr<ChartView> heartView_;
};
