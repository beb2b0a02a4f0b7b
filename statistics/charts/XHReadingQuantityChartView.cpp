/*
 * Draws the reading-quantity chart either as an hourly line or, at day step kWeekDay, as week bars
 * through the free drawing functions of XHBarChart.h. Each pass clears maxYvalue_ before anything
 * reads the maximum, so the first call of maxValueWithCoordinateItems in the pass works it out and
 * the grid, labels, bars and dots reuse it.
 */
#include "statistics/charts/XHReadingQuantityChartView.h"

#include "statistics/charts/HourAxis.h"
#include "statistics/charts/XHBarChart.h"

XHReadingQuantityChartView::XHReadingQuantityChartView(const platform::CGRect& frame)
    : XHHourlyChart(frame) {}

void XHReadingQuantityChartView::drawRect(platform::CGContext& context, const platform::CGRect&) {
    if (!beginPass())
        return;
    // Has to come before drawGrid, whose no-data test is the first reader of the maximum;
    // otherwise the last pass's maximum would be kept for new points.
    maxYvalue_ = 0;
    drawGrid(context, coordinateItems());
    // At the week step the ticks are the day texts of the xTextArr override, and the number of
    // bars passed on is their count.
    if (day() == kWeekDay) {
        const std::vector<std::string>& days = ticks();
        drawXBar(this, context, days);
        drawYBar(this, context, coordinateItems());
        drawBar(this, context, true, coordinateItems(), static_cast<long>(days.size()));
        return;
    }
    drawXCoordinate(context, coordinateItems());
    drawYCoordinateText(context, coordinateItems());
    drawPointsAndLine(context, true, chart::lineColor(), coordinateItems(), true);
}

std::vector<std::string> XHReadingQuantityChartView::xTextArr() {
    // Without a date the week step falls back to the base, which gives no ticks.
    if (day() == kWeekDay && currTime())
        return chart::weekTickTexts(*currTime());
    return XHHourlyChart::xTextArr();
}

void XHReadingQuantityChartView::drawXCoordinate(platform::CGContext& context,
                                                 const CoordinateItems&) {
    drawHourLabels(context, 5, -2);
}

void XHReadingQuantityChartView::drawPointsAndLine(platform::CGContext& context, bool animated,
                                                   const platform::UIColor& lineColor,
                                                   const CoordinateItems& items, bool showPoint) {
    drawDotsAndSegments(context, animated, lineColor, items, showPoint, kDotOffset, kStrokeSeconds);
}

double XHReadingQuantityChartView::maxValueWithCoordinateItems(const CoordinateItems& items) {
    // A maximum of 0 is never kept, so all-zero points are walked again at each call.
    if (maxYvalue_ == 0)
        maxYvalue_ = chart::maximum(items);
    return maxYvalue_;
}
