#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/graphics/UIColor.h"
#include "statistics/charts/HourAxis.h"
#include "statistics/charts/XHChart.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What the three hourly line charts share: one day's points on an hour axis of seven
// ticks, one dot per hourly value and a line whose segments draw themselves in. The page
// sets the points, the period's start date and the day step, then asks for a redraw.
// The axis's texts follow the device's time zone, so each pass reads them again; what is
// worked out from them (the slot of each point, the label texts and their ink) is kept
// while they read the same.
class XHHourlyChart : public XHChart {
public:
    explicit XHHourlyChart(const platform::CGRect& frame);

    const CoordinateItems& coordinateItems() const { return coordinateItems_; }
    void setCoordinateItems(CoordinateItems items);
    const std::optional<platform::NSDate>& currTime() const { return currTime_; }
    void setCurrTime(std::optional<platform::NSDate> time);
    long day() const { return day_; }
    void setDay(long day);

    // The seven tick texts "MM-dd HH", built afresh from currTime and day at each read;
    // none without a date.
    virtual std::vector<std::string> xTextArr();
    // The hour slot (1 to 24) of an hour stamp of the day; 0 for any other text.
    long getNumWithXVlaue(const std::optional<std::string>& text);

protected:
    // Removes the previous pass's segment layers and reads the axis again; false when
    // there is no date to draw.
    bool beginPass();
    // The hour text ("%@点" of the tick text from character `hourFrom` on) at
    // (tick x + hourDx, H - 20) and the date text "MM-dd" at (tick x, H - 10), raised
    // where the font's ink would not fit there (chart::hourLabelRows).
    void drawHourLabels(platform::CGContext& context, std::size_t hourFrom, double hourDx);
    // Dots at the points' hour slots (plus `dotOffset`), each place painted once, and the
    // line through them as segment layers (SegmentLayer), stroked in over `duration`
    // seconds when animated.
    void drawDotsAndSegments(platform::CGContext& context, bool animated,
                             const platform::UIColor& color, const CoordinateItems& items,
                             bool showPoint, double dotOffset, double duration);

    // The tick texts of the current date and day step, as xTextArr gives them.
    const std::vector<std::string>& ticks();

private:
    struct Axis {
        std::vector<std::string> ticks;
        std::vector<std::optional<std::string>> stamps; // chart::slotStamps of the ticks
        // Tick stamp plus (j + 1) day hours -> its slot, the first one that reads so.
        std::unordered_map<std::string, long> slots;
        std::vector<std::string> hourTexts;
        std::size_t hourFrom = 0;
        std::vector<std::string> dateTexts;
        chart::InkSpan hourInk;
        chart::InkSpan dateInk;
    };
    Axis& axis();
    // Keeps the axis while the tick and slot texts read as they did.
    void refreshAxis();
    void prepareHourLabels(Axis& axis, std::size_t hourFrom);
    // The slot of each point, or -1 for a point that is not plotted.
    const std::vector<long>& pointSlots();

    CoordinateItems coordinateItems_;
    std::optional<platform::NSDate> currTime_;
    long day_ = 0;
    std::optional<Axis> axis_;
    std::optional<std::vector<long>> pointSlots_;
};
