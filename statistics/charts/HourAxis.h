#pragma once

#include "platform/foundation/NSDate.h"

#include <optional>
#include <string>
#include <vector>

// The tick texts of the hourly charts' axis and the hour slot of an answer's hour stamp.
// Texts have the form "MM-dd HH" in the device's time zone and carry no year: a parsed
// text takes the formatter's default year, for the ticks and the slot candidates alike.
namespace chart {

inline constexpr int kTicks = 7;

// The midnight that opens currTime's day, then six more, each 4 * day hours later.
std::vector<std::string> hourTickTexts(const platform::NSDate& currTime, long day);
// The seven days currTime + 2 to currTime + 8, at currTime's hour.
std::vector<std::string> weekTickTexts(const platform::NSDate& currTime);

// 4i + j + 1 for the first tick i (0 to 5) and step j (0 to 3) at which tick i plus
// (j + 1) * day hours reads `stamp`; 0 when none does. With a day of 1 that is the hour
// after the opening midnight, 1 to 24; the opening midnight itself gives 0.
long hourSlot(const std::vector<std::string>& ticks, const std::optional<std::string>& stamp,
              long day);
// The stamps that the search above compares, in its order: element k reads slot k + 1
// (absent where a tick text does not parse).
std::vector<std::optional<std::string>> slotStamps(const std::vector<std::string>& ticks, long day);

// Where a line of labels puts ink, measured down from the top of its line box.
struct InkSpan {
    double top = 0;
    double bottom = 0;
};

// The tops of the two label lines under the ticks: the hour line at H - 20 and the date
// line at H - 10 wherever their ink fits there. A font with a tall line that sets its
// glyphs low does not fit: then the date line rises until its ink ends a point inside the
// view, and the hour line until its ink ends a point above the date line's.
struct HourLabelRows {
    double hourTop = 0;
    double dateTop = 0;
};
inline constexpr double kLabelInkGap = 1;
HourLabelRows hourLabelRows(double height, InkSpan hour, InkSpan date);

} // namespace chart
