#pragma once

#include "statistics/charts/XHHourlyChart.h"

// The share-ratio chart: shares divided by views, per hour of one day, with the value
// labels showing the ratio times 100.
class XHShareChartView : public XHHourlyChart {
public:
    static constexpr double kDotOffset = 15;
    static constexpr double kStrokeSeconds = 1.0;

    explicit XHShareChartView(const platform::CGRect& frame);

    void drawRect(platform::CGContext& context, const platform::CGRect& rect) override;
    void drawXCoordinate(platform::CGContext& context, const CoordinateItems& items);
    // Eleven labels "%.2lf" of the maximum times 100, from 0 up.
    void drawYShareCoordinateText(platform::CGContext& context, const CoordinateItems& items);
    void drawPointsAndLinesc(platform::CGContext& context, bool animated,
                             const platform::UIColor& lineColor, const CoordinateItems& items,
                             bool showPoint);
};
