#pragma once

#include "statistics/XHChartPageCell.h"
#include "statistics/charts/XHBarChatView.h"

#include <memory>

// Page 3 of the statistics pager: a work's spread over the first levels of sharing. The
// levels cover the whole life of the work; the time is passed on as it is.
class XHSpreadLevelPropagetionViewCell : public XHChartPageCell {
public:
    explicit XHSpreadLevelPropagetionViewCell(const platform::CGRect& frame);

    std::shared_ptr<XHBarChatView> levelView() const {
        return std::static_pointer_cast<XHBarChatView>(chartView());
    }

protected:
    PointsRequest pointsRequest(long time) const override;
    void showPoints(chart::CoordinateItems items, std::optional<platform::NSDate> date,
                    long time) override;
};
