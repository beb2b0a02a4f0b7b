/*
 * Draws the hour axis, the dots and the stroked-in line shared by the hourly charts. Each pass
 * starts in beginPass, which clears the old layers and rebuilds the Axis only when the tick texts
 * or their slot stamps changed; the Axis holds the slot lookup, the label texts and their measured
 * ink. pointSlots caches the slot of each of the chart's own points and is dropped whenever the
 * points or the axis change, so the two caches stay in step. drawDotsAndSegments paints the dots
 * into the context and hands the line to segment layers added to the view's layer.
 */
#include "statistics/charts/XHHourlyChart.h"

#include "platform/graphics/TextAttributes.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/CABasicAnimation.h"
#include "statistics/charts/SegmentLayer.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

using platform::CGContext;
using platform::CGPoint;
using platform::UIColor;

namespace {

// The same attributes are used both to measure the ink and to draw the labels, so the measured
// rows match the drawn text.
platform::TextAttributes labelAttributes() {
    platform::TextAttributes attributes;
    attributes.foregroundColor = UIColor::grayColor();
    attributes.font = platform::UIFont::systemFontOfSize(chart::kLabelFontSize);
    return attributes;
}

struct PointHash {
    std::size_t operator()(const CGPoint& p) const {
        // Multiplies one coordinate hash and xors in the other; equal points always hash equal,
        // which is all the painted set needs. Points count as the same only at exactly equal
        // doubles.
        return std::hash<double>{}(p.x) * 1'000'003 ^ std::hash<double>{}(p.y);
    }
};

// The rows that the texts' glyphs cover, all of them together.
chart::InkSpan inkOf(const std::vector<std::string>& texts) {
    chart::InkSpan span;
    bool any = false;
    const platform::TextAttributes attributes = labelAttributes();
    for (const std::string& text : texts) {
        const platform::CGRect ink = platform::cachedTextLayout(text, attributes).inkRect();
        // Texts whose ink has no height are left out; if none has ink, the span stays as
        // default-constructed.
        if (ink.size.height <= 0)
            continue;
        const double bottom = ink.origin.y + ink.size.height;
        // The first inked text sets both edges and later ones only widen them: inks from 3 to 12
        // and from 2 to 11 give a span from 2 to 12.
        span.top = any ? std::min(span.top, ink.origin.y) : ink.origin.y;
        span.bottom = any ? std::max(span.bottom, bottom) : bottom;
        any = true;
    }
    return span;
}

} // namespace

XHHourlyChart::XHHourlyChart(const platform::CGRect& frame) : XHChart(frame) {
    setBackgroundColor(chart::backgroundColor());
}

void XHHourlyChart::setCoordinateItems(CoordinateItems items) {
    coordinateItems_ = std::move(items);
    // Forces pointSlots to work the slots out again for the new points at the next pass.
    pointSlots_.reset();
}

void XHHourlyChart::setCurrTime(std::optional<platform::NSDate> time) {
    currTime_ = time;
}

void XHHourlyChart::setDay(long day) {
    day_ = day;
}

std::vector<std::string> XHHourlyChart::xTextArr() {
    if (!currTime_)
        return {};
    return chart::hourTickTexts(*currTime_, day_);
}

long XHHourlyChart::getNumWithXVlaue(const std::optional<std::string>& text) {
    // Reads the ticks afresh, so the answer follows the current date and day step rather than the
    // kept axis.
    return chart::hourSlot(xTextArr(), text, day_);
}

bool XHHourlyChart::beginPass() {
    removeAllSublayers();
    // Layers are removed even when there is no date, so a chart whose date was cleared shows no
    // line from before.
    if (!currTime_)
        return false;
    refreshAxis();
    return true;
}

void XHHourlyChart::refreshAxis() {
    std::vector<std::string> ticks = xTextArr();
    std::vector<std::optional<std::string>> stamps = chart::slotStamps(ticks, day_);
    // Both ticks and stamps must match for the built axis, with its measured ink and hour texts,
    // to be kept.
    if (axis_ && axis_->ticks == ticks && axis_->stamps == stamps)
        return;
    Axis made;
    // Slots are 1-based: stamp k maps to slot k + 1. emplace leaves an existing key alone, so when
    // two stamps read the same the earlier slot wins.
    for (std::size_t k = 0; k < stamps.size(); ++k)
        if (stamps[k])
            made.slots.emplace(*stamps[k], static_cast<long>(k) + 1);
    // Each date text is the first five characters of its tick.
    for (const std::string& tick : ticks)
        made.dateTexts.push_back(chart::prefix(tick, 5));
    made.dateInk = inkOf(made.dateTexts);
    made.ticks = std::move(ticks);
    made.stamps = std::move(stamps);
    axis_ = std::move(made);
    // A new axis may map texts to other slots, so the point slots, indexed through the old map,
    // are dropped too.
    pointSlots_.reset();
}

XHHourlyChart::Axis& XHHourlyChart::axis() {
    // Builds the axis on first use when no pass has built it yet.
    if (!axis_)
        refreshAxis();
    return *axis_;
}

const std::vector<std::string>& XHHourlyChart::ticks() {
    return axis().ticks;
}

void XHHourlyChart::prepareHourLabels(Axis& axis, std::size_t hourFrom) {
    // Hour texts depend on hourFrom as well as the ticks; a freshly built axis arrives with no
    // hour texts, so they are always rebuilt then.
    if (!axis.hourTexts.empty() && axis.hourFrom == hourFrom)
        return;
    axis.hourTexts.clear();
    for (const std::string& tick : axis.ticks)
        axis.hourTexts.push_back(chart::suffix(tick, hourFrom) + "点");
    axis.hourFrom = hourFrom;
    axis.hourInk = inkOf(axis.hourTexts);
}

const std::vector<long>& XHHourlyChart::pointSlots() {
    if (!pointSlots_) {
        const Axis& hourAxis = axis();
        std::vector<long> slots;
        if (coordinateItems_) {
            for (const auto& item : *coordinateItems_) {
                const std::optional<std::string> x = item ? item->xValue() : std::nullopt;
                // Null items, points without an x text and texts matched nowhere get -1; the
                // vector keeps one entry per point so drawing can index it by the point's
                // position.
                long slot = -1;
                if (x && !hourAxis.ticks.empty() && *x == hourAxis.ticks.front()) {
                    slot = 0; // the opening midnight, which the slot search does not offer
                } else if (x) {
                    const auto found = hourAxis.slots.find(*x);
                    if (found != hourAxis.slots.end())
                        slot = found->second;
                }
                slots.push_back(slot);
            }
        }
        pointSlots_ = std::move(slots);
    }
    return *pointSlots_;
}

void XHHourlyChart::drawHourLabels(CGContext& context, std::size_t hourFrom, double hourDx) {
    Axis& hourAxis = axis();
    prepareHourLabels(hourAxis, hourFrom);
    const platform::TextAttributes attributes = labelAttributes();
    const double width = frame().size.width;
    // The rows come from the ink of both label sets, which is why both are measured before any
    // text is drawn.
    const chart::HourLabelRows rows =
        chart::hourLabelRows(frame().size.height, hourAxis.hourInk, hourAxis.dateInk);
    for (std::size_t i = 0; i < hourAxis.ticks.size(); ++i) {
        const double x = chart::tickX(static_cast<int>(i), width);
        // Only the hour text takes the hourDx shift; the date text stays at the tick x.
        context.drawText(hourAxis.hourTexts[i], platform::CGPointMake(x + hourDx, rows.hourTop),
                         attributes);
        context.drawText(hourAxis.dateTexts[i], platform::CGPointMake(x, rows.dateTop), attributes);
    }
}

void XHHourlyChart::drawDotsAndSegments(CGContext& context, bool animated, const UIColor& color,
                                        const CoordinateItems& items, bool showPoint,
                                        double dotOffset, double duration) {
    // Absent or empty points draw nothing, neither dots nor layers, and neither does a maximum of
    // 0, leaving only what the grid drew.
    if (!items || items->empty())
        return;
    const double maxValue = maxValueWithCoordinateItems(items);
    if (maxValue == 0)
        return;
    const double width = frame().size.width;
    const double height = frame().size.height;
    const double sectionHeight = heightForSection();
    // The slots worked out for the chart's own points; other points are searched now.
    const bool own = &items == &coordinateItems_;
    // The cached slots are indexed by the chart's own points, so they are used only when `items`
    // is that very vector; a copy with the same contents takes the search path.
    const std::vector<long>* kept = own ? &pointSlots() : nullptr;
    const std::vector<std::string>& tickTexts = ticks();
    std::vector<CGPoint> plotted;
    // A dot painted again on itself shows nothing new; an answer that repeats its hours
    // would paint the same dots again and again.
    std::unordered_set<CGPoint, PointHash> painted;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        long slot = 0;
        if (kept) {
            slot = (*kept)[i];
            if (slot < 0)
                continue;
        } else {
            const std::optional<std::string> x = item ? item->xValue() : std::nullopt;
            // The search gives 0 for any text that is not an hour stamp; the opening tick is the
            // one text promoted to slot 0 and drawn, every other 0 is skipped.
            slot = chart::hourSlot(tickTexts, x, day_);
            if (x && !tickTexts.empty() && *x == tickTexts.front())
                slot = 0;
            else if (slot == 0)
                continue;
        }
        const double value = chart::floatValue(item->yValue());
        const CGPoint dot{chart::slotX(slot, width, dotOffset),
                          chart::valueY(value, maxValue, height, sectionHeight)};
        // Every plotted point joins the line, repeats included; only the painting of dots is
        // deduplicated.
        plotted.push_back(dot);
        context.setFillColor(color);
        if (showPoint && painted.insert(dot).second)
            context.fillEllipseInRect(platform::CGRectMake(dot.x - 4, dot.y - 4, 8, 8));
    }
    // A line needs two points; a single point shows only its dot.
    if (plotted.size() < 2)
        return;

    // Segment layer k shows the segments 0 to k, unjoined; the layers share one line.
    std::shared_ptr<platform::CABasicAnimation> strokeIn;
    // One animation object is built and added to every segment layer, so all of them stroke in
    // over the same duration.
    if (animated) {
        strokeIn = platform::CABasicAnimation::animationWithKeyPath("strokeEnd");
        strokeIn->setFromValue(0.0);
        strokeIn->setToValue(1.0);
        strokeIn->setDuration(duration);
    }
    for (const auto& segment : SegmentLayer::layersThrough(plotted)) {
        // The line is thicker when dots are shown: 2.0 against 1.5.
        segment->setLineWidth(showPoint ? 2.0 : 1.5);
        segment->setStrokeColor(color);
        layer()->addSublayer(segment);
        if (strokeIn)
            segment->addAnimation(strokeIn, "");
    }
}
