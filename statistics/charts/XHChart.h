#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/ui/UIView.h"
#include "statistics/charts/ChartRules.h"

#include <array>
#include <string>

// The canvas every statistics chart draws on: a 40-point band on the left for the value
// labels, one at the bottom for the categories, ten sections with eleven grid lines, and
// the red dashed middle line when there is nothing to show. A chart class may supply its
// own section height and maximum; the grid and the labels take them from the view.
class XHChart : public platform::UIView {
public:
    using CoordinateItems = chart::CoordinateItems;

    explicit XHChart(const platform::CGRect& frame);

    virtual double heightForSection();
    virtual double maxValueWithCoordinateItems(const CoordinateItems& items);

    // The eleven grid lines in the context's stroke state, or ten with the red dashed
    // no-data line in place of the middle one.
    void drawXYLineCoordinate(platform::CGContext& context, const CoordinateItems& items);
    // Eleven labels "%0.1f" from 0 at the baseline to the maximum at the top line.
    void drawYCoordinateText(platform::CGContext& context, const CoordinateItems& items);

protected:
    // The first steps of every chart's drawing pass: the grid in grey, 0.5 wide, under
    // alpha 0.4.
    void drawGrid(platform::CGContext& context, const CoordinateItems& items);
    void drawValueLabels(platform::CGContext& context,
                         const std::array<std::string, chart::kValueLabels>& texts);
    // The segment or bar layers of the previous pass, with their running animations.
    void removeAllSublayers();
};
