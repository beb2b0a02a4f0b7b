#pragma once

#include "statistics/XHChartPageCell.h"
#include "statistics/charts/ChartView.h"

#include <memory>

// Page 2 of the statistics pager: the heat propagation of one day by the hour (time 0
// today, 1..6 days ago).
class XHHeatPropagetionViewCell : public XHChartPageCell {
public:
    explicit XHHeatPropagetionViewCell(const platform::CGRect& frame);

    std::shared_ptr<ChartView> heartView() const {
        return std::static_pointer_cast<ChartView>(chartView());
    }

protected:
    PointsRequest pointsRequest(long time) const override;
    void showPoints(chart::CoordinateItems items, std::optional<platform::NSDate> date,
                    long time) override;
};
