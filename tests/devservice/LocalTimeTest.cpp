#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "devservice/LocalTime.h"

namespace devservice {
namespace {

// Puts TZ in place for the test and back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> old_;
};

// The conversions agree with the C library's, every 15 minutes over two years, in zones
// without changes, with daylight saving, with half-hour steps and south of the equator.
TEST(LocalTimeTest, AgreesWithTheCLibrary) {
    for (const char* zone : {"Asia/Shanghai", "America/New_York", "Europe/Berlin",
                             "Australia/Lord_Howe", "Asia/Kathmandu", "UTC"}) {
        SCOPED_TRACE(zone);
        ZoneScope scope(zone);
        // A new thread: the hours met are kept per thread, and each zone starts afresh.
        std::thread([] {
            const std::time_t start = 1451606400; // 2016-01-01 00:00 UTC
            for (std::time_t t = start; t < start + 2 * 366 * 86400; t += 900) {
                std::tm expected{};
                localtime_r(&t, &expected);
                const std::tm got = localtime::fields(t);
                ASSERT_EQ(got.tm_year, expected.tm_year) << t;
                ASSERT_EQ(got.tm_mon, expected.tm_mon) << t;
                ASSERT_EQ(got.tm_mday, expected.tm_mday) << t;
                ASSERT_EQ(got.tm_hour, expected.tm_hour) << t;
                ASSERT_EQ(got.tm_min, expected.tm_min) << t;
                ASSERT_EQ(got.tm_gmtoff, expected.tm_gmtoff) << t;
                ASSERT_EQ(got.tm_wday, expected.tm_wday) << t;
                ASSERT_EQ(got.tm_yday, expected.tm_yday) << t;

                char text[32];
                std::strftime(text, sizeof text, "%Y-%m-%d %H", &expected);
                ASSERT_EQ(localtime::hourText(t), text) << t;

                // Back from the calendar, away from the hours that a change repeats or skips.
                std::tm before{};
                std::tm after{};
                const std::time_t early = t - 7200;
                const std::time_t late = t + 7200;
                localtime_r(&early, &before);
                localtime_r(&late, &after);
                if (before.tm_gmtoff == after.tm_gmtoff) {
                    std::tm reading = expected;
                    reading.tm_isdst = -1;
                    ASSERT_EQ(localtime::moment(reading), t) << t;
                }
            }
        }).join();
    }
}

TEST(LocalTimeTest, MomentCarriesOverLikeMktime) {
    ZoneScope scope("Asia/Shanghai");
    std::thread([] {
        const struct {
            int year, month, day, hour;
            const char* expected;
        } cases[] = {
            {2016, 2, 30, 0, "2016-03-01 00"},  // beyond the month's days
            {2015, 12, 32, 0, "2016-01-01 00"}, // into the next year
            {2016, 1, 0, 0, "2015-12-31 00"},   // day 0: the last of the month before
            {2016, 3, 1, -1, "2016-02-29 23"},  // an hour back over a leap day
            {2016, 13, 1, 0, "2017-01-01 00"},  // month 13
            {2016, 1, -6, 0, "2015-12-25 00"},  // a week back
        };
        for (const auto& c : cases) {
            std::tm reading{};
            reading.tm_year = c.year - 1900;
            reading.tm_mon = c.month - 1;
            reading.tm_mday = c.day;
            reading.tm_hour = c.hour;
            reading.tm_isdst = -1;
            EXPECT_EQ(localtime::hourText(localtime::moment(reading)), c.expected) << c.expected;
        }
    }).join();
}

} // namespace
} // namespace devservice
