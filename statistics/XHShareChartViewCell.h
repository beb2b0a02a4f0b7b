#pragma once

#include "statistics/XHChartPageCell.h"
#include "statistics/charts/XHShareChartView.h"

#include <memory>

// Page 1 of the statistics pager: the share ratio of one day by the hour (time 0 today,
// 1..6 days ago).
class XHShareChartViewCell : public XHChartPageCell {
public:
    explicit XHShareChartViewCell(const platform::CGRect& frame);

    std::shared_ptr<XHShareChartView> shareView() const {
        return std::static_pointer_cast<XHShareChartView>(chartView());
    }

protected:
    PointsRequest pointsRequest(long time) const override;
    void showPoints(chart::CoordinateItems items, std::optional<platform::NSDate> date,
                    long time) override;
};
