/*
 * Draws the share-ratio chart as an hourly line, taking the pass, the axis and the dots from the
 * hourly base and differing only in its percent value labels, a dot offset of 15 and a one-second
 * stroke.
 */
#include "statistics/charts/XHShareChartView.h"

XHShareChartView::XHShareChartView(const platform::CGRect& frame) : XHHourlyChart(frame) {}

void XHShareChartView::drawRect(platform::CGContext& context, const platform::CGRect&) {
    if (!beginPass())
        return;
    drawGrid(context, coordinateItems());
    drawXCoordinate(context, coordinateItems());
    drawYShareCoordinateText(context, coordinateItems());
    // No maximum is kept between calls here, so the grid, the labels and the dots each work it out
    // from the points through the base XHChart version.
    drawPointsAndLinesc(context, true, chart::lineColor(), coordinateItems(), true);
}

void XHShareChartView::drawXCoordinate(platform::CGContext& context, const CoordinateItems&) {
    drawHourLabels(context, 5, -2);
}

void XHShareChartView::drawYShareCoordinateText(platform::CGContext& context,
                                                const CoordinateItems& items) {
    drawValueLabels(context, chart::valueLabelTexts(chart::ValueFormat::Percent,
                                                    maxValueWithCoordinateItems(items)));
}

void XHShareChartView::drawPointsAndLinesc(platform::CGContext& context, bool animated,
                                           const platform::UIColor& lineColor,
                                           const CoordinateItems& items, bool showPoint) {
    drawDotsAndSegments(context, animated, lineColor, items, showPoint, kDotOffset, kStrokeSeconds);
}
