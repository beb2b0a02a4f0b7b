/*
 * Draws the week bars and their labels onto a chart. drawYBar labels the axis from the maximum
 * rounded by roundedWeekMaximum, and drawBar scales every bar against that same rounded value, so
 * no bar rises above the top label. drawXBar spaces its columns by the number of texts, while
 * drawBar spaces them by xTotal, so labels and bars line up only when the two counts are equal.
 * Bars are shape layers added to the view's layer, whereas all texts go into the context.
 */
#include "statistics/charts/XHBarChart.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/TextAttributes.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CAShapeLayer.h"

#include <cstdio>

using platform::CGContext;
using platform::CGRectMake;
using platform::UIColor;

namespace {

// Grey system-font attributes of the given size, the base for every text drawn here.
platform::TextAttributes greyText(double size) {
    platform::TextAttributes attributes;
    attributes.foregroundColor = UIColor::grayColor();
    attributes.font = platform::UIFont::systemFontOfSize(size);
    return attributes;
}

} // namespace

void drawXBar(XHChart* view, CGContext& context, const std::vector<std::string>& xArr) {
    if (view == nullptr || xArr.empty())
        return;
    const double width = view->frame().size.width;
    const double height = view->frame().size.height;
    // The width right of the 40-point band is split evenly among the texts; the empty check above
    // keeps this division from being by zero.
    const double column = (width - chart::kLeftBand) / static_cast<double>(xArr.size());
    for (std::size_t i = 0; i < xArr.size(); ++i)
        context.drawText(
            chart::prefix(xArr[i], 5),
            platform::CGPointMake(chart::kLeftBand + static_cast<double>(i) * column, height - 20),
            greyText(chart::kLabelFontSize));
}

void drawYBar(XHChart* view, CGContext& context, const XHChart::CoordinateItems& items) {
    if (view == nullptr)
        return;
    // Labels follow the rounded maximum. With a maximum of 47, rounded becomes 50, and label i
    // reads 5i.
    const double rounded = chart::roundedWeekMaximum(view->maxValueWithCoordinateItems(items));
    const auto texts = chart::valueLabelTexts(chart::ValueFormat::Whole, rounded);
    const double height = view->frame().size.height;
    const double sectionHeight = view->heightForSection();
    platform::TextAttributes attributes = greyText(chart::kLabelFontSize);
    attributes.alignment = platform::NSTextAlignmentLeft;
    for (int i = 0; i < chart::kValueLabels; ++i) {
        const auto& text = texts[static_cast<std::size_t>(i)];
        // Label i sits i sections above the plot bottom at H - 40, in the 40-point band on the
        // left.
        context.drawText(text,
                         CGRectMake(0, (height - chart::kBottomBand) - i * sectionHeight,
                                    chart::kLeftBand, sectionHeight),
                         attributes);
        platform::NSLog(text);
    }
}

void drawBar(XHChart* view, CGContext& context, bool animated,
             const XHChart::CoordinateItems& items, long xTotal) {
    if (view == nullptr)
        return;
    const double maxValue = view->maxValueWithCoordinateItems(items);
    const double rounded = chart::roundedWeekMaximum(maxValue);
    // Old bars are removed before the no-data check, so a redraw without data leaves no stale bars
    // behind.
    for (const auto& sublayer : view->layer()->sublayers())
        sublayer->removeFromSuperlayer();
    // The maximum is at or above 0, so a nonzero one is positive and rounded, which divides below,
    // is too. An xTotal of 0 or less would give no column width.
    if (maxValue == 0 || !items || items->empty() || xTotal <= 0)
        return;
    const double width = view->frame().size.width;
    const double height = view->frame().size.height;
    const double sectionHeight = view->heightForSection();
    const double plot = height - chart::kBottomBand;
    // Columns come from xTotal rather than from the number of points, so a point at index xTotal
    // or beyond lies past the right edge.
    const double column = (width - chart::kLeftBand) / static_cast<double>(xTotal);
    for (std::size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        const std::optional<std::string> value = item ? item->yValue() : std::nullopt;
        const double fraction = chart::floatValue(value) / rounded;
        const double x = chart::kLeftBand + static_cast<double>(i) * column + 5;
        // With H = 240 (plot 200), a section of 20, rounded 50 and a value of 25: fraction 0.5,
        // top = 10 + 100 = 110 and height 100. The bar therefore ends at 210, the baseline
        // addBarLayer grows from.
        const double top = sectionHeight / 2 + (1 - fraction) * plot;
        addBarLayer(*view, CGRectMake(x, top, chart::kBarWidth, fraction * plot), animated);
        // The label is the whole part read separately from the text, so a value of 0.8 draws a bar
        // but no label.
        if (const long whole = chart::integerValue(value); whole != 0)
            drawBarValueText(context, std::to_string(whole), x, top);
    }
}

void addBarLayer(XHChart& view, const platform::CGRect& bar, bool animated) {
    auto layer = platform::CAShapeLayer::layer();
    layer->setFillColor(chart::barColor());
    view.layer()->addSublayer(layer);
    // The final rectangle is set as the layer's path before the animation, so the bar keeps its
    // full height once the animation ends.
    layer->setPath(platform::CGPath::createWithRect(bar));
    if (!animated)
        return;
    // This equals a bar's bottom in drawBar, top + fraction * plot = plot + section / 2, so every
    // bar grows from its own foot.
    const double baseline =
        view.frame().size.height - chart::kBottomBand + view.heightForSection() / 2;
    auto grow = platform::CABasicAnimation::animationWithKeyPath("path");
    grow->setFromValue(
        platform::CGPath::createWithRect(CGRectMake(bar.origin.x, baseline, bar.size.width, 0)));
    grow->setToValue(layer->path());
    grow->setDuration(chart::kBarGrowSeconds);
    layer->addAnimation(grow, "");
}

void drawBarValueText(CGContext& context, const std::string& text, double x, double top) {
    // The font size comes from the device rule, and the measured text size lets barLabelRect
    // centre the text over the 10-point bar.
    const platform::TextAttributes attributes = greyText(chart::barLabelFontSize());
    const platform::CGSize size = platform::sizeWithAttributes(text, attributes);
    context.drawText(text, chart::barLabelRect(x, top, size), attributes);
}
