/*
 * Draws a five-level bar chart on its own view, with one level text on the axis and one bar above
 * it per level. Bars scale against the points' plain maximum, not a rounded one, and the value
 * labels run from 0 to that same maximum in whole numbers, so the largest bar reaches the top
 * label. Column spacing comes from the measured width of the first level text, which is kept after
 * its first measure. drawRect draws the grid, the level texts and the value labels, then replaces
 * the bars.
 */
#include "statistics/charts/XHBarChatView.h"

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/TextAttributes.h"
#include "statistics/charts/XHBarChart.h"

#include <algorithm>
#include <climits>
#include <string>

using platform::CGContext;

namespace {

// Only the first text is measured, and its width serves all five columns.
const char* const kLevelTexts[XHBarChatView::kLevels] = {"第1层", "第2层", "第3层", "第4层",
                                                         "第5层"};

} // namespace

XHBarChatView::XHBarChatView(const platform::CGRect& frame) : XHChart(frame) {
    setBackgroundColor(chart::backgroundColor());
}

void XHBarChatView::drawRect(CGContext& context, const platform::CGRect&) {
    drawGrid(context, coordinateItems_);
    drawXCoordinateTextBar(context, coordinateItems_);
    drawYCoordinateTextMy(context, coordinateItems_);
    drawMyBar(context, true, coordinateItems_);
}

XHBarChatView::LevelColumns XHBarChatView::levelColumns() {
    // A width below 0 means not yet measured; the width measured at 10 points is reused by every
    // later call.
    if (levelTextWidth_ < 0)
        levelTextWidth_ =
            platform::sizeWithFont(kLevelTexts[0], platform::UIFont::systemFontOfSize(10)).width;
    const double textWidth = levelTextWidth_;
    // The gap is what remains right of the band after five text widths, split five ways. With W =
    // 340 and a text width of 30, it is (340 - 40 - 150) / 5 = 30, so column i starts at 60i.
    return {textWidth, (frame().size.width - chart::kLeftBand - kLevels * textWidth) / kLevels};
}

void XHBarChatView::drawXCoordinateTextBar(CGContext& context, const CoordinateItems&) {
    platform::TextAttributes attributes;
    attributes.foregroundColor = platform::UIColor::grayColor();
    attributes.font = platform::UIFont::systemFontOfSize(chart::kLabelFontSize);
    const LevelColumns columns = levelColumns();
    for (int i = 0; i < kLevels; ++i)
        context.drawText(kLevelTexts[i],
                         platform::CGPointMake(i * (columns.gap + columns.textWidth) + 57,
                                               frame().size.height - 20),
                         attributes);
}

void XHBarChatView::drawYCoordinateTextMy(CGContext& context, const CoordinateItems& items) {
    drawValueLabels(context, chart::valueLabelTexts(chart::ValueFormat::Whole,
                                                    maxValueWithCoordinateItems(items)));
}

void XHBarChatView::drawMyBar(CGContext& context, bool animated, const CoordinateItems& items) {
    const LevelColumns columns = levelColumns();
    // Old bars are removed before the no-data check, so an empty answer clears the chart.
    removeAllSublayers();
    const double maxValue = maxValueWithCoordinateItems(items);
    if (!items || items->empty() || maxValue == 0)
        return;
    const double sectionHeight = heightForSection();
    const double plot = frame().size.height - chart::kBottomBand;
    // At most five bars, one for each level text; any further points are left out.
    const std::size_t bars = std::min<std::size_t>(items->size(), kLevels);
    for (std::size_t i = 0; i < bars; ++i) {
        const auto& item = (*items)[i];
        const std::optional<std::string> value = item ? item->yValue() : std::nullopt;
        const double fraction = chart::floatValue(value) / maxValue;
        const double x = static_cast<double>(i) * (columns.gap + columns.textWidth) + 62;
        // A value equal to the maximum gives a fraction of 1, so its top is section / 2 and its
        // height the whole plot.
        const double top = sectionHeight / 2 + (1 - fraction) * plot;
        addBarLayer(*this, platform::CGRectMake(x, top, chart::kBarWidth, fraction * plot),
                    animated);
        // The whole part is clamped to int's range, so 5000000000 prints 2147483647; unlike the
        // week bars, a 0 gets a label here too.
        const long whole = std::clamp<long>(chart::integerValue(value), INT_MIN, INT_MAX);
        drawBarValueText(context, std::to_string(whole), x, top);
    }
}
