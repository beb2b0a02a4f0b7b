#include "platform/foundation/NSDate.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

namespace {

// The local calendar fields of a moment; the part below a second is kept apart.
struct LocalTime {
    std::tm fields{};
    double fraction = 0;
};

// localtime_r does not look at TZ again by itself, and tzset() stats the zone file at
// every call: read the zone again only when TZ names another one.
void syncTimeZone() {
    static std::optional<std::string> seen;
    static bool loaded = false;
    const char* tz = std::getenv("TZ");
    std::optional<std::string> now = tz ? std::optional<std::string>(tz) : std::nullopt;
    if (loaded && now == seen)
        return;
    tzset();
    seen = std::move(now);
    loaded = true;
}

bool representable(double seconds) {
    // Beyond a few hundred million years std::tm's int year would overflow.
    return std::isfinite(seconds) && std::fabs(seconds) < 1e16;
}

std::optional<LocalTime> localTime(double seconds) {
    if (!representable(seconds))
        return std::nullopt;
    const double whole = std::floor(seconds);
    const auto t = static_cast<std::time_t>(whole);
    syncTimeZone();
    LocalTime local;
    if (!localtime_r(&t, &local.fields))
        return std::nullopt;
    local.fraction = seconds - whole;
    return local;
}

long offsetAt(std::time_t t) {
    std::tm fields{};
    if (!localtime_r(&t, &fields))
        return 0;
    return fields.tm_gmtoff;
}

// The moment at which the local clock shows `fields` (normalised the way timegm does:
// day 32 is the first of the next month). Worked out from the zone's offsets on both
// sides rather than through mktime, whose choice in skipped and repeated hours depends
// on the C library (glibc's even on the calls before).
std::optional<std::time_t> momentOfLocalFields(std::tm fields) {
    errno = 0;
    const std::time_t wall = timegm(&fields);
    if (wall == -1 && errno != 0)
        return std::nullopt;
    syncTimeZone();
    constexpr std::time_t day = 86400;
    const std::time_t before = wall - offsetAt(wall - day);
    const std::time_t after = wall - offsetAt(wall + day);
    const bool beforeFits = before + offsetAt(before) == wall;
    const bool afterFits = after + offsetAt(after) == wall;
    if (beforeFits && afterFits)
        return std::min(before, after); // repeated hour: the first one
    if (afterFits)
        return after;
    // Fits with the earlier offset, or lies in a skipped hour: reading it with the offset
    // from before the change moves it forward by the gap.
    return before;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<size_t>(month - 1)];
}

struct Token {
    char letter;
    int width;
};

// The token that starts at `pos`, if any.
std::optional<Token> tokenAt(std::string_view format, size_t pos) {
    static constexpr std::array<Token, 6> tokens{
        {{'y', 4}, {'M', 2}, {'d', 2}, {'H', 2}, {'m', 2}, {'s', 2}}};
    for (const Token& token : tokens) {
        const auto width = static_cast<size_t>(token.width);
        if (pos + width <= format.size() &&
            format.substr(pos, width).find_first_not_of(token.letter) == std::string_view::npos)
            return token;
    }
    return std::nullopt;
}

} // namespace

NSDate NSDate::now() {
    return NSDate(RunLoop::main().now());
}

NSDate dateByAddingDays(const NSDate& date, int days) {
    const auto local = localTime(date.timeIntervalSince1970());
    if (!local)
        return NSDate(date.timeIntervalSince1970() + days * 86400.0);
    std::tm fields = local->fields;
    fields.tm_mday += days;
    const auto moment = momentOfLocalFields(fields);
    if (!moment)
        return NSDate(date.timeIntervalSince1970() + days * 86400.0);
    return NSDate(static_cast<double>(*moment) + local->fraction);
}

NSDate dateByAddingHours(const NSDate& date, int hours) {
    return NSDate(date.timeIntervalSince1970() + hours * 3600.0);
}

std::string NSDateFormatter::stringFromDate(const NSDate& date) const {
    const auto local = localTime(date.timeIntervalSince1970());
    if (!local)
        return {};
    const std::tm& f = local->fields;
    std::string out;
    for (size_t pos = 0; pos < format_.size();) {
        const auto token = tokenAt(format_, pos);
        if (!token) {
            out += format_[pos++];
            continue;
        }
        int value = 0;
        switch (token->letter) {
        case 'y':
            value = f.tm_year + 1900;
            break;
        case 'M':
            value = f.tm_mon + 1;
            break;
        case 'd':
            value = f.tm_mday;
            break;
        case 'H':
            value = f.tm_hour;
            break;
        case 'm':
            value = f.tm_min;
            break;
        default:
            value = f.tm_sec;
            break;
        }
        char digits[16];
        std::snprintf(digits, sizeof digits, "%0*d", token->width, value);
        out += digits;
        pos += static_cast<size_t>(token->width);
    }
    return out;
}

std::optional<NSDate> NSDateFormatter::dateFromString(std::string_view text) const {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    size_t at = 0;
    for (size_t pos = 0; pos < format_.size();) {
        const auto token = tokenAt(format_, pos);
        if (!token) {
            if (at >= text.size() || text[at] != format_[pos])
                return std::nullopt;
            ++at;
            ++pos;
            continue;
        }
        const auto width = static_cast<size_t>(token->width);
        if (at + width > text.size())
            return std::nullopt;
        int value = 0;
        for (size_t i = 0; i < width; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        switch (token->letter) {
        case 'y':
            year = value;
            break;
        case 'M':
            month = value;
            break;
        case 'd':
            day = value;
            break;
        case 'H':
            hour = value;
            break;
        case 'm':
            minute = value;
            break;
        default:
            second = value;
            break;
        }
        at += width;
        pos += width;
    }
    if (at != text.size())
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const auto moment = momentOfLocalFields(fields);
    if (!moment)
        return std::nullopt;
    return NSDate(static_cast<double>(*moment));
}

} // namespace platform
