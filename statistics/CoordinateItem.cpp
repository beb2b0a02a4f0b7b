/*
 * Builds chart points and reads their texts back as numbers for the charts. coordinateNumber scans
 * the leading decimal number by hand (blanks, sign, digits, one point, optional exponent) and
 * hands only that span to std::from_chars, so any text after it is ignored. A value too large or
 * too small for a double is settled by leadingExponent as HUGE_VAL or 0. hourEntries checks the
 * answer's shape before handing the timecount list to cutOutTime.
 */
#include "statistics/CoordinateItem.h"

#include "service/XHAlgorithm.h"

#include <nlohmann/json.hpp>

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

// Decimal exponent of the first non-zero digit of an unsigned mantissa "ddd.ddd" with
// the given exponent: tells an overflow (> 0) from an underflow.
long leadingExponent(std::string_view mantissa, long exponent) {
    // find gives npos when there is no point, and min turns that into the size, so an integer
    // mantissa has its point after its last digit. Example: "0.05" has its point at 1 and its
    // first non-zero digit at i = 3, so place is -(3 - 1) = -2; with exponent 400 the result is
    // 398.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.' || mantissa[i] == '0')
            continue;
        const long place =
            i < point ? static_cast<long>(point - i) - 1 : -static_cast<long>(i - point);
        return place + exponent;
    }
    return 0;
}

} // namespace

double coordinateNumber(const std::optional<std::string>& text) {
    if (!text)
        return 0;
    const std::string_view s = *text;
    std::size_t at = 0;
    // Leading blanks (space, tab through carriage return) are skipped. A sign is taken only
    // directly before the digits.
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
    // A lone sign or point, or text such as "abc", reads as 0.
    if (!anyDigit)
        return 0;
    const std::size_t mantissaEnd = end;
    long exponent = 0;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t e = end + 1;
        bool negativeExponent = false;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            negativeExponent = s[e] == '-';
            ++e;
        }
        const std::size_t exponentEnd = skipDigits(s, e);
        // An "e" with no digits after it, as in "12e" or "12e+", stays outside the span, so "12e"
        // reads as 12.
        if (exponentEnd > e) {
            // Accumulation stops once the exponent reaches 100000, so it stays far below the limit
            // of long. The span given to from_chars still holds every digit.
            for (std::size_t i = e; i < exponentEnd && exponent < 100000; ++i)
                exponent = exponent * 10 + (s[i] - '0');
            if (negativeExponent)
                exponent = -exponent;
            end = exponentEnd;
        }
    }

    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(s.data() + start, s.data() + end, value, std::chars_format::general);
    // from_chars does not set value when the result is out of range, so the sign of the leading
    // exponent decides. "1e400" gives 400, so HUGE_VAL; "1e-400" gives -400, so 0. The minus sign
    // is applied afterwards, so "-1e400" gives -HUGE_VAL.
    if (ec == std::errc::result_out_of_range)
        value = leadingExponent(s.substr(start, mantissaEnd - start), exponent) > 0 ? HUGE_VAL : 0;
    else if (ec != std::errc() || ptr != s.data() + end)
        return 0;
    return negative ? -value : value;
}

std::optional<nlohmann::json> hourEntries(std::optional<nlohmann::json>& answer) {
    if (!answer || !answer->is_object())
        return std::nullopt;
    auto data = answer->find("data");
    if (data == answer->end() || !data->is_object())
        return std::nullopt;
    auto timecount = data->find("timecount");
    if (timecount == data->end() || !timecount->is_array())
        return std::nullopt;
    // One entry that is not an object rejects the whole list rather than being skipped.
    for (const auto& entry : *timecount) {
        if (!entry.is_object())
            return std::nullopt;
    }
    return cutOutTime(*timecount);
}
