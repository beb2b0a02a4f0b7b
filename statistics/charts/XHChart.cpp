/*
 * Draws the canvas shared by the statistics charts: grid lines spaced by the section height, and
 * value labels in the left band, both sized from the view's frame. drawGrid sets a grey half-width
 * stroke and lowered alpha, runs drawXYLineCoordinate, then restores full alpha, so only the grid
 * lines take that state. The section height and the maximum come through virtual methods, so a
 * subclass that overrides them changes the grid, the no-data test and the labels together.
 */
#include "statistics/charts/XHChart.h"

#include "platform/graphics/TextAttributes.h"

using platform::CGContext;
using platform::UIColor;

XHChart::XHChart(const platform::CGRect& frame) : UIView(frame) {}

double XHChart::heightForSection() {
    return chart::sectionHeight(frame().size.height);
}

double XHChart::maxValueWithCoordinateItems(const CoordinateItems& items) {
    return chart::maximum(items);
}

void XHChart::drawXYLineCoordinate(CGContext& context, const CoordinateItems& items) {
    const double sectionHeight = heightForSection();
    const double width = frame().size.width;
    // The no-data test reads the maximum through the virtual method, so a subclass that keeps its
    // own maximum also decides whether the red line appears.
    const bool noData = chart::hasNoData(items, maxValueWithCoordinateItems(items));
    for (int k = 0; k <= chart::kSections; ++k) {
        const double y = sectionHeight / 2 + k * sectionHeight;
        // Only the middle line is replaced by the red dash; the grey solid 0.5 stroke is then set
        // back by hand, because the remaining lines rely on the state drawGrid set and nothing
        // saves or restores it.
        if (noData && k == chart::kSections / 2) {
            context.setStrokeColor(UIColor::redColor());
            context.setLineWidth(1.0);
            context.setLineDash(0, {10, 5});
            context.moveToPoint(chart::kLeftBand, y);
            context.addLineToPoint(width, y);
            context.strokePath();
            context.setStrokeColor(UIColor::grayColor());
            context.setLineWidth(0.5);
            context.setLineDash(0, {});
            // Skips the grey line that would otherwise be drawn at the same height as the dash.
            continue;
        }
        context.moveToPoint(chart::kLeftBand, y);
        context.addLineToPoint(width, y);
        context.strokePath();
    }
}

void XHChart::drawYCoordinateText(CGContext& context, const CoordinateItems& items) {
    drawValueLabels(context, chart::valueLabelTexts(chart::ValueFormat::OneDecimal,
                                                    maxValueWithCoordinateItems(items)));
}

void XHChart::drawGrid(CGContext& context, const CoordinateItems& items) {
    context.setStrokeColor(UIColor::grayColor());
    context.setLineWidth(0.5);
    context.setAlpha(0.4);
    drawXYLineCoordinate(context, items);
    context.setAlpha(1.0);
}

void XHChart::drawValueLabels(CGContext& context,
                              const std::array<std::string, chart::kValueLabels>& texts) {
    platform::TextAttributes attributes;
    attributes.alignment = platform::NSTextAlignmentLeft;
    attributes.foregroundColor = UIColor::grayColor();
    attributes.font = platform::UIFont::systemFontOfSize(chart::kLabelFontSize);
    const double height = frame().size.height;
    const double sectionHeight = heightForSection();
    // Label i starts i sections above the top of the bottom band and takes one section of height
    // and the left band's width, so label 0 sits at the baseline and each later label climbs one
    // section.
    for (int i = 0; i < chart::kValueLabels; ++i) {
        const platform::CGRect band = platform::CGRectMake(
            0, (height - chart::kBottomBand) - i * sectionHeight, chart::kLeftBand, sectionHeight);
        context.drawText(texts[static_cast<std::size_t>(i)], band, attributes);
    }
}

void XHChart::removeAllSublayers() {
    for (const auto& sublayer : layer()->sublayers())
        sublayer->removeFromSuperlayer();
}
