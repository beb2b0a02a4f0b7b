#pragma once

#include "statistics/charts/XHChart.h"

#include <utility>

// The spread-level chart: one bar for each of the first five spread levels of a work,
// over the level texts "第1层" to "第5层", with the level's count above its bar. Setting
// the points does not redraw; the page asks for that.
class XHBarChatView : public XHChart {
public:
    static constexpr int kLevels = 5;

    explicit XHBarChatView(const platform::CGRect& frame);

    const CoordinateItems& coordinateItems() const { return coordinateItems_; }
    void setCoordinateItems(CoordinateItems items) { coordinateItems_ = std::move(items); }

    void drawRect(platform::CGContext& context, const platform::CGRect& rect) override;
    // The five level texts, whatever the points.
    void drawXCoordinateTextBar(platform::CGContext& context, const CoordinateItems& items);
    // Eleven labels "%.0lf" from 0 to the maximum.
    void drawYCoordinateTextMy(platform::CGContext& context, const CoordinateItems& items);
    // Replaces the layer's sublayers by a bar for each of the first five points, each
    // with its whole value above it; no bars without data.
    void drawMyBar(platform::CGContext& context, bool animated, const CoordinateItems& items);

private:
    // Width of a level text and the gap that spreads the five over the plot.
    struct LevelColumns {
        double textWidth;
        double gap;
    };
    LevelColumns levelColumns();

    CoordinateItems coordinateItems_;
    double levelTextWidth_ = -1; // measured at the first pass: the text and font never change
};
