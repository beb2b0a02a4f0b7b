#pragma once

#include "statistics/charts/XHHourlyChart.h"

// The reading-quantity chart: views per hour of one day (day 1), or the last seven days
// as day bars (day 8). Keeps the maximum of a drawing pass so that the grid, the labels,
// the bars and every dot take it without walking the points again.
class XHReadingQuantityChartView : public XHHourlyChart {
public:
    static constexpr long kWeekDay = 8;
    static constexpr double kDotOffset = 22;
    static constexpr double kStrokeSeconds = 2.0;

    explicit XHReadingQuantityChartView(const platform::CGRect& frame);

    double maxYvalue() const { return maxYvalue_; }
    void setMaxYvalue(double value) { maxYvalue_ = value; }

    void drawRect(platform::CGContext& context, const platform::CGRect& rect) override;
    // Day 8: the seven days of the week bars; otherwise the hour ticks.
    std::vector<std::string> xTextArr() override;
    void drawXCoordinate(platform::CGContext& context, const CoordinateItems& items);
    void drawPointsAndLine(platform::CGContext& context, bool animated,
                           const platform::UIColor& lineColor, const CoordinateItems& items,
                           bool showPoint);
    // While maxYvalue is 0 the maximum of `items`, kept in maxYvalue; after that maxYvalue
    // whatever the points (the drawing pass clears it first).
    double maxValueWithCoordinateItems(const CoordinateItems& items) override;

private:
    double maxYvalue_ = 0;
};
