#include "statistics/charts/XHHourlyChart.h"

#include "platform/graphics/TextAttributes.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CAShapeLayer.h"
#include "statistics/charts/HourAxis.h"

using platform::CGContext;
using platform::CGPoint;
using platform::UIColor;

XHHourlyChart::XHHourlyChart(const platform::CGRect& frame) : XHChart(frame) {
    setBackgroundColor(chart::backgroundColor());
}

std::vector<std::string> XHHourlyChart::xTextArr() {
    if (!currTime_)
        return {};
    return chart::hourTickTexts(*currTime_, day_);
}

long XHHourlyChart::getNumWithXVlaue(const std::optional<std::string>& text) {
    return chart::hourSlot(xTextArr(), text, day_);
}

bool XHHourlyChart::beginPass() {
    removeAllSublayers();
    return currTime_.has_value();
}

void XHHourlyChart::drawHourLabels(CGContext& context, std::size_t hourFrom, double hourDx) {
    platform::TextAttributes attributes;
    attributes.foregroundColor = UIColor::grayColor();
    attributes.font = platform::UIFont::systemFontOfSize(chart::kLabelFontSize);
    const double width = frame().size.width;
    const double height = frame().size.height;
    const std::vector<std::string> ticks = xTextArr();
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double x = chart::tickX(static_cast<int>(i), width);
        context.drawText(chart::suffix(ticks[i], hourFrom) + "点",
                         platform::CGPointMake(x + hourDx, height - 20), attributes);
        context.drawText(chart::prefix(ticks[i], 5), platform::CGPointMake(x, height - 10),
                         attributes);
    }
}

void XHHourlyChart::drawDotsAndSegments(CGContext& context, bool animated, const UIColor& color,
                                        const CoordinateItems& items, bool showPoint,
                                        double dotOffset, double duration) {
    if (!items || items->empty())
        return;
    const double m = maxValueWithCoordinateItems(items);
    if (m == 0)
        return;
    const double width = frame().size.width;
    const double height = frame().size.height;
    const std::vector<std::string> ticks = xTextArr();
    std::vector<CGPoint> plotted;
    for (const auto& item : *items) {
        const std::optional<std::string> x = item ? item->xValue() : std::nullopt;
        long slot = getNumWithXVlaue(x);
        if (x && !ticks.empty() && *x == ticks.front())
            slot = 0; // the opening midnight, which the slot search does not offer
        else if (slot == 0)
            continue;
        const double v = chart::floatValue(item->yValue());
        const CGPoint dot{chart::slotX(slot, width, dotOffset),
                          chart::valueY(v, m, height, heightForSection())};
        plotted.push_back(dot);
        context.setFillColor(color);
        if (showPoint)
            context.fillEllipseInRect(platform::CGRectMake(dot.x - 4, dot.y - 4, 8, 8));
    }
    if (plotted.size() < 2)
        return;

    // One growing path: segment layer k shows the pieces 0 to k, unjoined.
    platform::CGPath path;
    for (std::size_t k = 0; k + 1 < plotted.size(); ++k) {
        auto segment = platform::CAShapeLayer::layer();
        segment->setLineWidth(showPoint ? 2.0 : 1.5);
        segment->setStrokeColor(color);
        layer()->addSublayer(segment);
        path.moveToPoint(plotted[k]);
        path.addLineToPoint(plotted[k + 1]);
        segment->setPath(path);
        if (animated) {
            auto strokeIn = platform::CABasicAnimation::animationWithKeyPath("strokeEnd");
            strokeIn->setFromValue(0.0);
            strokeIn->setToValue(1.0);
            strokeIn->setDuration(duration);
            segment->addAnimation(strokeIn, "");
        }
    }
}
