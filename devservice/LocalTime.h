#pragma once

#include <ctime>
#include <string>

namespace devservice {

// Local calendar times for the hourly answers. The C library's mktime and strftime look at
// the time-zone file again on every call when TZ is unset; this reads the zone once and
// keeps the offset of each hour it has met, so that an answer costs no file access.
namespace localtime {

// Reads the zone once; later calls do nothing. Called before the service's threads start.
void load();

// The local calendar fields of `t` (tm_gmtoff and tm_isdst set; tm_wday and tm_yday too).
std::tm fields(std::time_t t);

// The moment at which the local calendar reads `local`, as mktime with tm_isdst = -1 finds
// it: out-of-range months, days and hours carry over; a reading that a zone change skips or
// repeats takes one of the two offsets. Only the year to second fields are read.
std::time_t moment(const std::tm& local);

// "yyyy-MM-dd HH" of `t` in the local zone.
std::string hourText(std::time_t t);

} // namespace localtime

} // namespace devservice
