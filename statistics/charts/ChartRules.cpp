/*
 * Holds the shared rules of the statistics charts: their colours, how value texts become numbers,
 * the scale maximum and its rounding, where values and hour slots fall in the plot, the axis label
 * texts, and the size and place of bar labels. Values arrive as optional texts. floatValue and
 * integerValue read them by clamping or falling back to 0 rather than failing. The maximum taken
 * from the items is the scale that valueY and valueLabelTexts divide by.
 */
#include "statistics/charts/ChartRules.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace chart {

using platform::CGRect;
using platform::CGRectMake;
using platform::rgb;
using platform::UIColor;

namespace {

std::string printed(const char* pattern, double value) {
    char text[64];
    // snprintf cuts a longer text to 63 characters rather than writing past the buffer.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

UIColor backgroundColor() {
    return rgb(245, 247, 247);
}

UIColor lineColor() {
    return rgb(241, 107, 35);
}

UIColor barColor() {
    return rgb(240, 107, 36);
}

float floatValue(const std::optional<std::string>& text) {
    // Beyond the range of a float the value would be infinite (and the cast undefined);
    // it reads as 0 like any value that is not finite.
    const double value = coordinateNumber(text);
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(value);
}

long integerValue(const std::optional<std::string>& text) {
    if (!text)
        return 0;
    const std::string& s = *text;
    std::size_t at = 0;
    // Leading whitespace is skipped, meaning a space or any character from tab to carriage return.
    while (at < s.size() && (s[at] == ' ' || (s[at] >= '\t' && s[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
        negative = s[at++] == '-';
    long value = 0;
    // Reading stops at the first non-digit, so "12ab" gives 12, while "abc" and "" give 0.
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) {
        const int digit = s[at] - '0';
        if (negative) {
            // The bound is checked before each step, so the result clamps instead of wrapping. For
            // example, "99999999999999999999" returns LONG_MAX.
            if (value < (LONG_MIN + digit) / 10)
                return LONG_MIN;
            value = value * 10 - digit;
        } else {
            if (value > (LONG_MAX - digit) / 10)
                return LONG_MAX;
            value = value * 10 + digit;
        }
    }
    return value;
}

double maximum(const CoordinateItems& items) {
    // Starting at 0 means a list of only negative, null or unreadable values gives a maximum of 0.
    double largest = 0;
    if (!items)
        return largest;
    for (const auto& item : *items) {
        const double value = item ? floatValue(item->yValue()) : 0.0f;
        if (value >= largest)
            largest = value;
    }
    return largest;
}

double roundedWeekMaximum(double maximum) {
    // Infinity and NaN come back unchanged rather than going through fmod.
    if (!std::isfinite(maximum))
        return maximum;
    // Rounds up to the next multiple of 10 based on the whole part, and keeps the fraction. 43.5
    // has a remainder of 3 and becomes 50.5, while 40 stays 40.
    const double remainder = std::fmod(std::trunc(maximum), 10.0);
    return remainder != 0 ? maximum + (10 - remainder) : maximum;
}

bool hasNoData(const CoordinateItems& items, double maximum) {
    // A maximum of 0 counts as no data even when items exist, because valueY and the label steps
    // divide by or scale with it.
    return !items || maximum == 0 || items->empty();
}

double sectionHeight(double height) {
    // The plot height left after the bottom band, split into kSections rows.
    return (height - kBottomBand) / kSections;
}

double valueY(double value, double maximum, double height, double section) {
    // The value's share of the maximum, measured down from the top of the plot and moved by half a
    // section. With value 25 and maximum 100, the result is 0.75 times (height minus kBottomBand),
    // plus half a section.
    return (1 - value / maximum) * (height - kBottomBand) + section / 2;
}

std::array<std::string, kValueLabels> valueLabelTexts(ValueFormat style, double maximum) {
    std::array<std::string, kValueLabels> texts;
    for (int i = 0; i < kValueLabels; ++i) {
        switch (style) {
        case ValueFormat::OneDecimal: {
            // This style works in float. A maximum of 50 gives a step of 5 and the labels "0.0",
            // "5.0", "10.0" and onward.
            const float step = static_cast<float>(maximum) / 10;
            texts[static_cast<std::size_t>(i)] = printed("%0.1f", step * static_cast<float>(i));
            break;
        }
        case ValueFormat::Percent:
            // Percent scales by 100 first. A maximum of 0.05 gives 0.5 per step: "0.00", "0.50",
            // "1.00" and onward.
            texts[static_cast<std::size_t>(i)] = printed("%.2lf", maximum * 100 / 10 * i);
            break;
        case ValueFormat::FourDecimals:
            texts[static_cast<std::size_t>(i)] = printed("%.4lf", maximum / 10 * i);
            break;
        case ValueFormat::Whole:
            texts[static_cast<std::size_t>(i)] = printed("%.0lf", maximum / 10 * i);
            break;
        }
    }
    return texts;
}

double tickX(int i, double width) {
    // Ticks fall at sixths of the width less 90 points. A width of 390 puts them 50 points apart,
    // starting at kLeftBand.
    return kLeftBand + i * (width - 90) / 6;
}

double slotX(long slot, double width, double dotOffset) {
    // A slot is one of 24 hour columns over the same span. A width of 330 makes each column 10
    // points wide, and dotOffset is added after that.
    return kLeftBand + static_cast<double>(slot) * ((width - 90) / 24) + dotOffset;
}

double barLabelFontSize(const std::string& model, double screenHeight) {
    // Any model other than "iPhone", and an iPhone whose screen is 480 points high, get
    // kSmallLabelFontSize.
    const bool smallPhone = model == "iPhone" && screenHeight == 480;
    return model != "iPhone" || smallPhone ? kSmallLabelFontSize : kLabelFontSize;
}

double barLabelFontSize() {
    return barLabelFontSize(platform::UIDevice::currentDevice().model(),
                            platform::UIScreen::mainScreen().bounds().size.height);
}

CGRect barLabelRect(double barX, double barTop, platform::CGSize textSize) {
    // Centres the text over the bar and puts the text's bottom edge on the bar top.
    return CGRectMake(barX + kBarWidth / 2 - textSize.width / 2, barTop - textSize.height,
                      textSize.width, textSize.height);
}

std::string prefix(const std::string& text, std::size_t count) {
    // The cut point comes from utf8OffsetAfterCharacters, so count is a number of characters
    // rather than bytes; suffix reads from the same way.
    return text.substr(0, platform::utf8OffsetAfterCharacters(text, count));
}

std::string suffix(const std::string& text, std::size_t from) {
    return text.substr(platform::utf8OffsetAfterCharacters(text, from));
}

} // namespace chart
