/*
 * Builds the hour axis's tick texts and finds the slot of an answer's hour stamp. Both work by
 * printing and parsing "MM-dd HH" texts through one shared formatter. hourTickTexts steps from the
 * opening midnight, and hourSlot searches the stamps that slotStamps steps out from those ticks,
 * so a slot agrees with the ticks only when both get the same day. hourLabelRows places the two
 * label lines below the ticks.
 */
#include "statistics/charts/HourAxis.h"

#include <algorithm>

namespace chart {

using platform::NSDate;
using platform::NSDateFormatter;

namespace {

// One formatter, built on first use and shared by every function here, so all of them print and
// parse the same pattern.
const NSDateFormatter& stampFormatter() {
    static const NSDateFormatter formatter("MM-dd HH");
    return formatter;
}

// Clamps the count to ±1,000,000 before narrowing to int, so a huge product such as 4 * day cannot
// wrap into a step of the wrong sign.
int hours(long count) {
    return static_cast<int>(std::clamp(count, -1'000'000L, 1'000'000L));
}

} // namespace

std::vector<std::string> hourTickTexts(const NSDate& currTime, long day) {
    const NSDateFormatter& formatter = stampFormatter();
    // Cutting the printed stamp to its first five characters and appending " 00" gives the day's
    // midnight: "MM-dd 17" becomes "MM-dd 00".
    const std::optional<NSDate> start =
        formatter.dateFromString(formatter.stringFromDate(currTime).substr(0, 5) + " 00");
    // If that text does not parse back, there are no ticks at all.
    if (!start)
        return {};
    std::vector<std::string> texts{formatter.stringFromDate(*start)};
    NSDate tick = *start;
    // With a day of 1, the six further ticks lie 4, 8, 12, 16, 20 and 24 hours after the opening
    // midnight.
    for (int i = 1; i < kTicks; ++i) {
        tick = platform::dateByAddingHours(tick, hours(4 * day));
        texts.push_back(formatter.stringFromDate(tick));
    }
    return texts;
}

std::vector<std::string> weekTickTexts(const NSDate& currTime) {
    std::vector<std::string> texts;
    NSDate day = platform::dateByAddingDays(currTime, 1);
    for (int i = 0; i < kTicks; ++i) {
        day = platform::dateByAddingDays(day, 1);
        texts.push_back(stampFormatter().stringFromDate(day));
    }
    return texts;
}

long hourSlot(const std::vector<std::string>& ticks, const std::optional<std::string>& stamp,
              long day) {
    if (!stamp)
        return 0;
    const auto stamps = slotStamps(ticks, day);
    for (std::size_t k = 0; k < stamps.size(); ++k)
        if (stamps[k] == *stamp)
            return static_cast<long>(k) + 1;
    return 0;
}

std::vector<std::optional<std::string>> slotStamps(const std::vector<std::string>& ticks,
                                                   long day) {
    const NSDateFormatter& formatter = stampFormatter();
    // Only the first six ticks are searched, so seven ticks give at most 24 candidates; fewer tick
    // texts give fewer candidates.
    const std::size_t searched = std::min<std::size_t>(ticks.size(), kTicks - 1);
    std::vector<std::optional<std::string>> stamps;
    for (std::size_t i = 0; i < searched; ++i) {
        std::optional<NSDate> candidate = formatter.dateFromString(ticks[i]);
        // Each tick gives four candidates, each day hours after the one before. A tick that does
        // not parse still adds four absent entries, so the ticks after it keep their slot numbers.
        for (long j = 0; j < 4; ++j) {
            if (!candidate) {
                stamps.emplace_back();
                continue;
            }
            candidate = platform::dateByAddingHours(*candidate, hours(day));
            stamps.push_back(formatter.stringFromDate(*candidate));
        }
    }
    return stamps;
}

HourLabelRows hourLabelRows(double height, InkSpan hour, InkSpan date) {
    // Starts from H - 20 and H - 10 and only ever raises them. With H = 100 and a date ink bottom
    // of 12, the date top becomes min(90, 100 - 1 - 12) = 87.
    HourLabelRows rows{height - 20, height - 10};
    rows.dateTop = std::min(rows.dateTop, height - kLabelInkGap - date.bottom);
    // Continuing that example, with a date ink top of 2 and an hour ink bottom of 12, the hour top
    // becomes min(80, 87 + 2 - 1 - 12) = 76.
    rows.hourTop = std::min(rows.hourTop, rows.dateTop + date.top - kLabelInkGap - hour.bottom);
    return rows;
}

} // namespace chart
