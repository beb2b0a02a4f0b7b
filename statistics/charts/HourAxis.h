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

} // namespace chart
