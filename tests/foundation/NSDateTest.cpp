/*
 * Checks NSDate, NSDateFormatter, dateByAddingHours and dateByAddingDays against the process time
 * zone, which is chosen through TZ. SetUp saves TZ and TearDown restores it, with tzset after each
 * change so the C library reads it again. TearDown also puts the main RunLoop back on its real
 * clock. Dates are built and shown through one shared "yyyy-MM-dd HH:mm:ss" formatter, so each
 * expectation is written as wall-clock text of the zone in force.
 */
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace platform {
namespace {

// Runs each test in a chosen time zone and puts the process's zone back afterwards.
class NSDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because later setenv calls on TZ may change what the
        // returned pointer refers to.
        if (const char* tz = std::getenv("TZ"))
            savedTz_ = tz;
    }
    void TearDown() override {
        // A TZ that was unset before the test is unset again rather than given a value.
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        // NowFollowsTheRunLoopClock switches the main loop to a manual clock, and resetting it
        // here keeps that clock out of later tests.
        RunLoop::main().useRealClock();
    }
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // A local time of the current zone, "yyyy-MM-dd HH:mm:ss".
    static NSDate local(const std::string& text) {
        const auto date = full_.dateFromString(text);
        EXPECT_TRUE(date.has_value()) << text;
        // On a parse failure the expectation records it and the test goes on with a default
        // NSDate.
        return date.value_or(NSDate());
    }
    static std::string show(const NSDate& date) { return full_.stringFromDate(date); }

    static inline const NSDateFormatter full_{"yyyy-MM-dd HH:mm:ss"};
    std::optional<std::string> savedTz_;
};

constexpr double k20160105T183000Z = 1452018600;

TEST_F(NSDateTest, LocalTextIsReadAndWrittenInTheDeviceZone) {
    const struct {
        const char* zone;
        double utcOffsetHours;
    } cases[] = {{"UTC", 0}, {"Asia/Shanghai", 8}, {"America/New_York", -5}, {"Asia/Kolkata", 5.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        useZone(c.zone);
        const NSDate date = local("2016-01-05 18:30:00");
        // For example, in Asia/Shanghai (+8): 1452018600 - 8 * 3600 = 1451989800.
        EXPECT_EQ(date.timeIntervalSince1970(), k20160105T183000Z - c.utcOffsetHours * 3600);
        EXPECT_EQ(show(date), "2016-01-05 18:30:00");
    }
}

// Adding hours moves elapsed time, not wall-clock fields.
TEST_F(NSDateTest, HoursAreFixedStepsOfAnHour) {
    const struct {
        const char* zone;
        const char* from;
        int hours;
        const char* to;
    } cases[] = {
        {"UTC", "2016-01-05 18:30:00", 8, "2016-01-06 02:30:00"},
        {"Asia/Shanghai", "2016-01-05 18:30:00", 8, "2016-01-06 02:30:00"},
        {"America/New_York", "2016-01-05 18:30:00", 8, "2016-01-06 02:30:00"},
        {"Asia/Shanghai", "2015-12-28 12:00:00", 8, "2015-12-28 20:00:00"},
        {"UTC", "2015-12-31 20:00:00", 8, "2016-01-01 04:00:00"},
        {"UTC", "2016-01-01 04:00:00", -8, "2015-12-31 20:00:00"},
        // Across the spring change the local clock skips an hour.
        {"Europe/Berlin", "2016-03-26 22:00:00", 8, "2016-03-27 07:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.from);
        useZone(c.zone);
        // In Berlin, 22:00 CET plus 8 elapsed hours shows 07:00 rather than 06:00, because 02:00
        // jumps to 03:00 that night.
        EXPECT_EQ(show(dateByAddingHours(local(c.from), c.hours)), c.to);
    }
}

// Adding days keeps the wall-clock time, so the elapsed time differs from 24 hours per day across
// a clock change.
TEST_F(NSDateTest, DaysKeepTheLocalTimeOfDay) {
    const struct {
        const char* zone;
        const char* from;
        int days;
        const char* to;
        double elapsedHours;
    } cases[] = {
        {"Asia/Shanghai", "2016-01-31 10:00:00", 1, "2016-02-01 10:00:00", 24},
        {"Asia/Shanghai", "2015-12-31 23:59:59", 1, "2016-01-01 23:59:59", 24},
        {"UTC", "2016-02-28 12:00:00", 1, "2016-02-29 12:00:00", 24},
        {"UTC", "2016-03-01 12:00:00", -1, "2016-02-29 12:00:00", -24},
        {"UTC", "2016-01-03 09:00:00", -7, "2015-12-27 09:00:00", -168},
        {"Europe/Berlin", "2016-03-26 12:00:00", 1, "2016-03-27 12:00:00", 23},
        {"Europe/Berlin", "2016-10-29 12:00:00", 1, "2016-10-30 12:00:00", 25},
        {"Europe/Berlin", "2016-04-01 08:00:00", -8, "2016-03-24 08:00:00", -191},
        {"America/New_York", "2016-11-10 00:00:00", -7, "2016-11-03 00:00:00", -169},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.from);
        useZone(c.zone);
        const NSDate from = local(c.from);
        const NSDate to = dateByAddingDays(from, c.days);
        EXPECT_EQ(show(to), c.to);
        // Berlin, spring: 23 h. Berlin, autumn: 25 h. Berlin, back 8 days across the spring
        // change: -(192 - 1) = -191 h. New York, back 7 days across the November fall-back: -(168
        // + 1) = -169 h.
        EXPECT_EQ(to.timeIntervalSinceDate(from), c.elapsedHours * 3600);
    }
}

TEST_F(NSDateTest, DaysKeepThePartBelowASecond) {
    useZone("Europe/Berlin");
    // A quarter second past the whole second checks that stepping by days works on more than whole
    // seconds.
    const NSDate from(local("2016-03-26 12:00:00").timeIntervalSince1970() + 0.25);
    EXPECT_EQ(dateByAddingDays(from, 1).timeIntervalSince1970(),
              local("2016-03-27 12:00:00").timeIntervalSince1970() + 0.25);
}

TEST_F(NSDateTest, SkippedLocalTimeMovesForwardAndRepeatedOneTakesTheFirst) {
    useZone("Europe/Berlin");
    // 27 March 2016 has no 02:30; 30 October 2016 has it twice.
    EXPECT_EQ(show(dateByAddingDays(local("2016-03-26 02:30:00"), 1)), "2016-03-27 03:30:00");
    // 26 March 02:30 plus one day lands on a time that does not exist and moves forward an hour,
    // and parsing that same text does the same.
    EXPECT_EQ(show(local("2016-03-27 02:30:00")), "2016-03-27 03:30:00");

    const NSDate repeated = dateByAddingDays(local("2016-10-29 02:30:00"), 1);
    EXPECT_EQ(show(repeated), "2016-10-30 02:30:00");
    // The day step gives the first, summer-time 02:30; one more elapsed hour reaches the second
    // 02:30 in winter time, which shows the same text.
    EXPECT_EQ(show(dateByAddingHours(repeated, 1)), "2016-10-30 02:30:00");
}

TEST_F(NSDateTest, YearTokenIsTheCalendarYearAlsoAtTheEndOfDecember) {
    useZone("Asia/Shanghai");
    const NSDateFormatter day("yyyy-MM-dd");
    // Days whose week already belongs to the next year.
    EXPECT_EQ(day.stringFromDate(local("2015-12-28 12:00:00")), "2015-12-28");
    // These dates would show the following year if the formatter took the year of the week instead
    // of the calendar year.
    EXPECT_EQ(day.stringFromDate(local("2015-12-31 23:59:59")), "2015-12-31");
    EXPECT_EQ(day.stringFromDate(local("2018-12-31 00:00:00")), "2018-12-31");
    EXPECT_EQ(day.stringFromDate(local("2016-01-01 00:00:00")), "2016-01-01");
}

TEST_F(NSDateTest, YearlessHourStampsRoundTripAndStep) {
    useZone("Asia/Shanghai");
    const NSDateFormatter stamp("MM-dd HH");
    const auto midnight = stamp.dateFromString("08-15 00");
    ASSERT_TRUE(midnight.has_value());
    EXPECT_EQ(stamp.stringFromDate(*midnight), "08-15 00");
    EXPECT_EQ(stamp.stringFromDate(dateByAddingHours(*midnight, 4)), "08-15 04");
    EXPECT_EQ(stamp.stringFromDate(dateByAddingHours(*midnight, 24)), "08-16 00");

    const auto newYearsEve = stamp.dateFromString("12-31 23");
    ASSERT_TRUE(newYearsEve.has_value());
    // With no year in the pattern the date sits in the default year, and stepping one hour past
    // 12-31 23 wraps to 01-01 00. Shanghai has no clock changes, so every hour step is even.
    EXPECT_EQ(stamp.stringFromDate(dateByAddingHours(*newYearsEve, 1)), "01-01 00");

    // Missing fields take 2000-01-01 00:00:00, a leap year.
    const auto leapDay = NSDateFormatter("MM-dd").dateFromString("02-29");
    ASSERT_TRUE(leapDay.has_value());
    EXPECT_EQ(show(*leapDay), "2000-02-29 00:00:00");
}

TEST_F(NSDateTest, ParsingIsStrict) {
    useZone("UTC");
    const struct {
        const char* pattern;
        const char* text;
    } rejected[] = {
        {"yyyy-MM-dd", ""},
        {"yyyy-MM-dd", "2016-1-05"},
        {"yyyy-MM-dd", "16-01-05"},
        {"yyyy-MM-dd", "2016-01-05 "},
        {"yyyy-MM-dd", "2016-01-0"},
        {"yyyy-MM-dd", "2016/01/05"},
        {"yyyy-MM-dd", "2016-0a-05"},
        {"yyyy-MM-dd", "+016-01-05"},
        {"yyyy-MM-dd", "2016- 1-05"},
        {"yyyy-MM-dd", "2016-13-01"},
        {"yyyy-MM-dd", "2016-00-10"},
        {"yyyy-MM-dd", "2016-01-32"},
        {"yyyy-MM-dd", "2016-01-00"},
        {"yyyy-MM-dd", "2016-02-30"},
        {"yyyy-MM-dd", "2015-02-29"},
        {"yyyy-MM-dd", "2016-04-31"},
        {"yyyy-MM-dd HH:mm:ss", "2016-01-05T18:30:00"},
        {"yyyy-MM-dd HH:mm:ss", "2016-01-05 24:00:00"},
        {"yyyy-MM-dd HH:mm:ss", "2016-01-05 18:60:00"},
        {"yyyy-MM-dd HH:mm:ss", "2016-01-05 18:30:60"},
        {"yyyy-MM-dd HH:mm:ss", "2016-01-05 18:30:00.000"},
        {"MM-dd HH", "01-01 24"},
        {"MM-dd HH", "01-01"},
        {"MM-dd", "02-30"},
    };
    for (const auto& c : rejected) {
        SCOPED_TRACE(std::string(c.pattern) + " <- \"" + c.text + "\"");
        // Rejected cases include wrong field widths, trailing or other separators, a sign or a
        // space in a number, fields out of range, days that the month lacks, a fractional part,
        // and text missing a field of the pattern. 2015-02-29 fails because 2015 is not a leap
        // year.
        EXPECT_EQ(NSDateFormatter(c.pattern).dateFromString(c.text), std::nullopt);
    }
    // The latest valid second of a leap day still parses.
    const auto edge = NSDateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2016-02-29 23:59:59");
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(show(*edge), "2016-02-29 23:59:59");
}

TEST_F(NSDateTest, MomentsBeforeASecondBoundaryShowTheEarlierSecond) {
    useZone("UTC");
    // Shown time truncates toward the earlier second, so -0.5 is the last second of 1969, not
    // midnight.
    EXPECT_EQ(show(NSDate(-0.5)), "1969-12-31 23:59:59");
    EXPECT_EQ(show(NSDate(k20160105T183000Z + 0.999)), "2016-01-05 18:30:00");
}

TEST_F(NSDateTest, UnrepresentableMomentsDoNotCrash) {
    useZone("UTC");
    for (const double seconds : {std::nan(""), HUGE_VAL, 1e300}) {
        // NaN, infinity and 1e300 show as empty text; the day step's result is discarded, since
        // the test only needs the calls to return.
        EXPECT_EQ(show(NSDate(seconds)), "");
        (void)dateByAddingDays(NSDate(seconds), 1);
    }
}

TEST_F(NSDateTest, NowFollowsTheRunLoopClock) {
    // The returned clock is the one NSDate::now reads, so moving it with set moves now by the same
    // 90 seconds.
    auto& clock = RunLoop::main().useManualClock(k20160105T183000Z);
    EXPECT_EQ(NSDate::now(), NSDate(k20160105T183000Z));
    clock.set(k20160105T183000Z + 90);
    EXPECT_EQ(NSDate::now().timeIntervalSince1970(), k20160105T183000Z + 90);
}

} // namespace
} // namespace platform
