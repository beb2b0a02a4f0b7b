#pragma once

#include "statistics/charts/XHHourlyChart.h"

// The heat-propagation chart: the propagation heat per hour of one day.
class ChartView : public XHHourlyChart {
public:
    static constexpr double kDotOffset = 15;
    static constexpr double kStrokeSeconds = 2.0;

    explicit ChartView(const platform::CGRect& frame);

    void drawRect(platform::CGContext& context, const platform::CGRect& rect) override;
    // The hour texts without the blank before the hour digits, 4 points right of the tick.
    void drawXCoordinateMy(platform::CGContext& context, const CoordinateItems& items);
    // Eleven labels "%.4lf" from 0 to the maximum.
    void drawYCoordinateTextMy(platform::CGContext& context, const CoordinateItems& items);
    void drawPointsAndLine(platform::CGContext& context, bool animated,
                           const platform::UIColor& lineColor, const CoordinateItems& items,
                           bool showPoint);
};
