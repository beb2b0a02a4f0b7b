#pragma once

#include "platform/graphics/CGRect.h"
#include "platform/graphics/UIColor.h"
#include "statistics/charts/CoordinateItem.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The arithmetic of the statistics charts, apart from any drawing: how values are read,
// the maxima, where grid lines, ticks, slots and bars lie, and the texts of the labels.
// Lengths are in points in the chart's own coordinates (y grows downwards).
namespace chart {

// A chart's points; absent before the first answer and after a failed request.
using CoordinateItems = std::optional<std::vector<std::shared_ptr<CoordinateItem>>>;

// The band on the left for the value labels and the one at the bottom for the categories.
inline constexpr double kLeftBand = 40;
inline constexpr double kBottomBand = 40;
inline constexpr int kSections = 10;
inline constexpr int kValueLabels = kSections + 1;
inline constexpr double kLabelFontSize = 10;
inline constexpr double kSmallLabelFontSize = 7;
inline constexpr double kBarWidth = 10;
inline constexpr double kBarGrowSeconds = 1.0;

platform::UIColor backgroundColor(); // RGB(245,247,247)
platform::UIColor lineColor();       // RGB(241,107,35), the dots and segments
platform::UIColor barColor();        // RGB(240,107,36)

// A yValue read as a single-precision number (absent or not a number: 0).
float floatValue(const std::optional<std::string>& text);
// A yValue's leading integer part (blanks, sign, digits), saturated; 0 without digits.
long integerValue(const std::optional<std::string>& text);

// The largest value at or above 0 (later equal values win, which changes nothing); 0 for
// absent or empty points.
double maximum(const CoordinateItems& items);
// The week maximum raised to the next multiple of 10 by its whole part: 47 -> 50,
// 40 -> 40, 23.5 -> 30.5.
double roundedWeekMaximum(double maximum);
// Absent, empty, or nothing above 0: the grid shows the no-data line.
bool hasNoData(const CoordinateItems& items, double maximum);

// Section height of a chart `height` points high.
double sectionHeight(double height);
// Where `value` lies on a chart with maximum M (M on line 0, 0 on the baseline), `section`
// being the chart's section height.
double valueY(double value, double maximum, double height, double section);

enum class ValueFormat {
    OneDecimal,   // "%0.1f" of M/10 i, the step in single precision
    Percent,      // "%.2lf" of M 100/10 i (a ratio times 100, no percent sign)
    FourDecimals, // "%.4lf" of M/10 i
    Whole,        // "%.0lf" of M/10 i
};
std::array<std::string, kValueLabels> valueLabelTexts(ValueFormat format, double maximum);

// Tick i (0 to 6) of the hour axis and hour slot s (0 to 24) plus a view's dot offset.
double tickX(int i, double width);
double slotX(long slot, double width, double dotOffset);

// The small-device rule of the bar value labels: 7 points on a device other than an
// "iPhone" and on an "iPhone" whose screen is 480 points high, else 10.
double barLabelFontSize(const std::string& model, double screenHeight);
// The current device's size by that rule.
double barLabelFontSize();
// Centred over a bar at x (10 wide) with its bottom on the bar's top y.
platform::CGRect barLabelRect(double barX, double barTop, platform::CGSize textSize);

// The first `count` characters of a text, or all of it when shorter.
std::string prefix(const std::string& text, std::size_t count);
// The text from character `from` on; empty when it is shorter.
std::string suffix(const std::string& text, std::size_t from);

} // namespace chart
