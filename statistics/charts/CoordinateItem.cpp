#include "statistics/charts/CoordinateItem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

std::shared_ptr<CoordinateItem> CoordinateItem::coordinateItemWithXValue(Text xValue, Text yValue) {
    auto item = std::make_shared<CoordinateItem>();
    item->setXValue(std::move(xValue));
    item->setYValue(std::move(yValue));
    return item;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

} // namespace

double coordinateNumber(const std::optional<std::string>& text) {
    if (!text)
        return 0;
    const std::string_view s = *text;
    std::size_t at = 0;
    while (at < s.size() && isBlank(s[at]))
        ++at;
    bool negative = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        negative = s[at] == '-';
        ++at;
    }
    // Plain decimal notation only: unlike strtod, no hexadecimal, infinity or NaN.
    const std::size_t start = at;
    std::size_t end = skipDigits(s, start);
    bool anyDigit = end > start;
    if (end < s.size() && s[end] == '.') {
        const std::size_t fractionEnd = skipDigits(s, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit)
        return 0;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t exponentDigits = end + 1;
        if (exponentDigits < s.size() && (s[exponentDigits] == '+' || s[exponentDigits] == '-'))
            ++exponentDigits;
        const std::size_t exponentEnd = skipDigits(s, exponentDigits);
        if (exponentEnd > exponentDigits)
            end = exponentEnd;
    }

    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(s.data() + start, s.data() + end, value, std::chars_format::general);
    // Beyond the range of a double in either direction reads as 0: an infinite value has
    // no place on a chart, so it counts like text that is no number.
    if (ec != std::errc() || ptr != s.data() + end || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}
