/*
 * Draws one pass of an hourly line chart through the base class's helpers. The pass draws the
 * grid, then the hour labels, then eleven four-decimal value labels running from 0 to the points'
 * maximum, and last the dots and segments in the line colour, animated and with points shown.
 */
#include "statistics/charts/ChartView.h"

ChartView::ChartView(const platform::CGRect& frame) : XHHourlyChart(frame) {}

void ChartView::drawRect(platform::CGContext& context, const platform::CGRect&) {
    // When beginPass() returns false, nothing at all is drawn in this pass.
    if (!beginPass())
        return;
    drawGrid(context, coordinateItems());
    drawXCoordinateMy(context, coordinateItems());
    drawYCoordinateTextMy(context, coordinateItems());
    drawPointsAndLine(context, true, chart::lineColor(), coordinateItems(), true);
}

void ChartView::drawXCoordinateMy(platform::CGContext& context, const CoordinateItems&) {
    drawHourLabels(context, 6, 2);
}

void ChartView::drawYCoordinateTextMy(platform::CGContext& context, const CoordinateItems& items) {
    drawValueLabels(context, chart::valueLabelTexts(chart::ValueFormat::FourDecimals,
                                                    maxValueWithCoordinateItems(items)));
}

void ChartView::drawPointsAndLine(platform::CGContext& context, bool animated,
                                  const platform::UIColor& lineColor, const CoordinateItems& items,
                                  bool showPoint) {
    // Hands the shared helper this view's dot offset of 15 points and its stroke time of 2.0 s.
    drawDotsAndSegments(context, animated, lineColor, items, showPoint, kDotOffset, kStrokeSeconds);
}
