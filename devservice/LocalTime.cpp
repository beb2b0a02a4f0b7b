/*
 * Converts between epoch seconds and local calendar fields without calling mktime or strftime.
 * Both directions need the zone's offset at a moment. offsetAt gets that offset from localtime_r
 * and keeps it per thread for each whole hour whose offset does not change within it. fields adds
 * the offset and splits the sum into a civil date and a time of day. moment treats the fields as
 * UTC seconds and subtracts an offset found in two lookups; load runs tzset once so that the zone
 * is read before any of this is used.
 */
#include "devservice/LocalTime.h"

#include "platform/foundation/CivilDays.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace devservice::localtime {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Integer division rounded toward minus infinity: C++ truncates toward zero, so one is taken
    // off when there is a remainder and the signs differ; floorDiv(-1, 3600) is 0 - 1 = -1, the
    // hour before the epoch.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

using platform::civil::civilFromDays;
using platform::civil::daysFromCivil;

struct Offset {
    long seconds = 0;
    int isdst = 0;
};

Offset offsetFromLibrary(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local); // reads no file once the zone is loaded
    return Offset{local.tm_gmtoff, local.tm_isdst};
}

// The offset of each hour met, per thread: localtime_r takes a process-wide lock.
Offset offsetAt(std::time_t t) {
    struct Slot {
        std::int64_t hour = std::numeric_limits<std::int64_t>::min();
        Offset offset;
    };
    constexpr std::int64_t kSlots = 512;
    thread_local std::array<Slot, kSlots> cache{};
    const std::int64_t hour = floorDiv(t, kHour);
    // The slot is the hour modulo 512 made non-negative, so hour -1 goes to slot 511; another hour
    // landing on the same slot simply replaces it.
    Slot& slot = cache[static_cast<std::size_t>(((hour % kSlots) + kSlots) % kSlots)];
    if (slot.hour == hour) {
        return slot.offset;
    }
    // Only an hour whose first and last second share both the offset and the DST flag is cached,
    // so a cached value holds for every second of that hour.
    const Offset first = offsetFromLibrary(static_cast<std::time_t>(hour * kHour));
    const Offset last = offsetFromLibrary(static_cast<std::time_t>(hour * kHour + kHour - 1));
    if (first.seconds != last.seconds || first.isdst != last.isdst) {
        return offsetFromLibrary(t); // the zone changes inside this hour
    }
    slot = Slot{hour, first};
    return first;
}

} // namespace

void load() {
    static const bool loaded = [] {
        tzset();
        return true;
    }();
    (void)loaded;
}

std::tm fields(std::time_t t) {
    const Offset offset = offsetAt(t);
    const std::int64_t local = static_cast<std::int64_t>(t) + offset.seconds;
    // days is floored, so second always lies in [0, 86399]; a local value of -1 gives day -1 and
    // second 86399, which is 23:59:59 on the day before the epoch.
    const std::int64_t days = floorDiv(local, kDay);
    const std::int64_t second = local - days * kDay;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    std::tm out{};
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = static_cast<int>(second / kHour);
    out.tm_min = static_cast<int>(second % kHour / 60);
    out.tm_sec = static_cast<int>(second % 60);
    out.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
    out.tm_yday = static_cast<int>(days - daysFromCivil(year, 1, 1));
    out.tm_isdst = offset.isdst;
    out.tm_gmtoff = offset.seconds;
    return out;
}

std::time_t moment(const std::tm& local) {
    // Months are folded into whole years first, so tm_year 124 with tm_mon 12 becomes 2025 and
    // January; extra days, hours, minutes and seconds need no folding because they are simply
    // added as seconds.
    const std::int64_t months =
        (static_cast<std::int64_t>(local.tm_year) + 1900) * 12 + local.tm_mon;
    const std::int64_t year = floorDiv(months, 12);
    const int month = static_cast<int>(months - year * 12) + 1;
    const std::int64_t seconds = (daysFromCivil(year, month, 1) + local.tm_mday - 1) * kDay +
                                 static_cast<std::int64_t>(local.tm_hour) * kHour +
                                 static_cast<std::int64_t>(local.tm_min) * 60 + local.tm_sec;
    // Two steps, as the offset at the moment may differ from the one at the local reading.
    const Offset guess = offsetAt(static_cast<std::time_t>(seconds));
    const Offset offset = offsetAt(static_cast<std::time_t>(seconds - guess.seconds));
    return static_cast<std::time_t>(seconds - offset.seconds);
}

std::string hourText(std::time_t t) {
    const std::tm local = fields(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour);
    return text;
}

} // namespace devservice::localtime
