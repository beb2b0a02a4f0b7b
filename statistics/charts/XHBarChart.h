#pragma once

#include "statistics/charts/XHChart.h"

#include <string>
#include <vector>

// The week bars: one bar per day on a chart's canvas, the value labels of the maximum
// rounded up to a multiple of 10, and the day labels. The reading-quantity chart draws
// them on itself in week mode. They take the section height and the maximum from the
// view, and draw nothing when there is no view.

// One label per text under its column, showing the text's first five characters.
void drawXBar(XHChart* view, platform::CGContext& context, const std::vector<std::string>& xArr);
// Eleven labels "%.0lf" of the rounded maximum, each also written to the log.
void drawYBar(XHChart* view, platform::CGContext& context, const XHChart::CoordinateItems& items);
// Replaces the view layer's sublayers by one bar per point in columns of (W - 40) / xTotal,
// each with its whole value above it unless that is 0; the bars grow from the baseline
// in 1.0 s when animated. No bars without data or without columns.
void drawBar(XHChart* view, platform::CGContext& context, bool animated,
             const XHChart::CoordinateItems& items, long xTotal);

// Shared by the bar charts.

// A bar layer filling `bar`, added to the view's layer; when animated it grows in 1.0 s
// from no height on the baseline.
void addBarLayer(XHChart& view, const platform::CGRect& bar, bool animated);
// `text` centred over the bar at x with its bottom on the bar's top, in the bar label font.
void drawBarValueText(platform::CGContext& context, const std::string& text, double x, double top);
