#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A moment in time: seconds since 1970-01-01 00:00:00 UTC.
class NSDate {
public:
    NSDate() = default;
    explicit NSDate(double secondsSince1970) : seconds_(secondsSince1970) {}

    // The main run loop's clock, so that a test with the manual clock gets fixed dates.
    static NSDate now();
    static NSDate dateWithTimeIntervalSince1970(double seconds) { return NSDate(seconds); }

    double timeIntervalSince1970() const { return seconds_; }
    double timeIntervalSinceDate(const NSDate& other) const { return seconds_ - other.seconds_; }

    auto operator<=>(const NSDate&) const = default;

private:
    double seconds_ = 0;
};

// The Gregorian calendar in the device's time zone (the process's TZ).

// Whole calendar days: the local time of day stays the same, so a day across a
// daylight-saving change lasts 23 or 25 hours. A time of day that the target day skips
// moves forward by the gap; one that it repeats takes its first occurrence.
NSDate dateByAddingDays(const NSDate& date, int days);
// Hours are fixed steps of 3600 seconds.
NSDate dateByAddingHours(const NSDate& date, int hours);

// Formats and parses dates in the device's time zone with a pattern of the tokens yyyy
// (calendar year), MM, dd, HH (00-23), mm and ss; every other character stands for
// itself. Parsing is strict: each token takes exactly its number of digits, literals
// must match and nothing may follow. Fields that the pattern lacks default to
// 2000-01-01 00:00:00, so "MM-dd" accepts 02-29.
class NSDateFormatter {
public:
    NSDateFormatter() = default;
    explicit NSDateFormatter(std::string dateFormat) : format_(std::move(dateFormat)) {}

    const std::string& dateFormat() const { return format_; }
    void setDateFormat(std::string dateFormat) { format_ = std::move(dateFormat); }

    std::string stringFromDate(const NSDate& date) const;
    std::optional<NSDate> dateFromString(std::string_view text) const;

private:
    std::string format_;
};

} // namespace platform
