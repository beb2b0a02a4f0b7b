#pragma once

#include "platform/foundation/NSDate.h"
#include "statistics/XHChartPageCell.h"
#include "statistics/charts/XHReadingQuantityChartView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Page 0 of the statistics pager: the reading quantity of one day by the hour (time 0
// today, 1..6 days ago), or of the last seven days as day bars (8). A time above 8 is
// never asked for: the page stays loading.
class XHReadingQuantityChartViewCell : public XHChartPageCell {
public:
    static constexpr long kWeek = 8;
    static constexpr int kWeekDays = 7;

    explicit XHReadingQuantityChartViewCell(const platform::CGRect& frame);

    std::shared_ptr<XHReadingQuantityChartView> readingQuantityView() const {
        return std::static_pointer_cast<XHReadingQuantityChartView>(chartView());
    }

    // The seven day points "MM-dd" from `date` + 2 days to `date` + 8 days, each the sum
    // of the hourly items of that day written with "%f". Without a date the points have
    // no day and sum nothing.
    static chart::CoordinateItems
    weekPoints(const std::vector<std::shared_ptr<CoordinateItem>>& items,
               const std::optional<platform::NSDate>& date);

protected:
    PointsRequest pointsRequest(long time) const override;
    void showPoints(chart::CoordinateItems items, std::optional<platform::NSDate> date,
                    long time) override;
};
