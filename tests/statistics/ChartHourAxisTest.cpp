/*
 * Pins down the hour axis of the hourly charts: the tick texts for a day or a week, the slot that
 * an hour stamp maps to, and where the hour and date label lines go for given glyph ink. The ticks
 * are built from moments read through the fixture's at() in its Shanghai time zone. The slot tests
 * reuse the 15 August ticks, so hourSlot is checked against the same list a chart would draw.
 */
#include "statistics/charts/HourAxis.h"

#include "ChartFixture.h"

using namespace chart;

namespace {

using ChartHourAxisTest = ChartFixture;

// Seven ticks four hours apart, from the opening midnight to the next one. hourTickTexts gives
// this list for any hour of 15 August with a day step of 1.
const std::vector<std::string> kAugust15 = {"08-15 00", "08-15 04", "08-15 08", "08-15 12",
                                            "08-15 16", "08-15 20", "08-16 00"};

TEST_F(ChartHourAxisTest, TicksRunFromTheOpeningToTheClosingMidnight) {
    // Midnight, mid-morning and 23:00 all produce the same day's axis.
    EXPECT_EQ(hourTickTexts(at("2023-08-15 10"), 1), kAugust15);
    EXPECT_EQ(hourTickTexts(at("2023-08-15 00"), 1), kAugust15);
    EXPECT_EQ(hourTickTexts(at("2023-08-15 23"), 1), kAugust15);
    // At the year end the closing tick rolls over to 01-01 00. On a leap day it rolls over to
    // 03-01 00.
    EXPECT_EQ(hourTickTexts(at("2023-12-31 10"), 1),
              (std::vector<std::string>{"12-31 00", "12-31 04", "12-31 08", "12-31 12", "12-31 16",
                                        "12-31 20", "01-01 00"}));
    EXPECT_EQ(hourTickTexts(at("2024-02-29 10"), 1).back(), "03-01 00");
    // A longer day step spreads the ticks further.
    EXPECT_EQ(hourTickTexts(at("2023-08-15 10"), 2)[1], "08-15 08");
}

// Starting from 08-07 10, the ticks are 08-09 through 08-15, each at the starting hour 10.
TEST_F(ChartHourAxisTest, WeekTicksAreTheSevenDaysAfterTheNext) {
    EXPECT_EQ(weekTickTexts(at("2023-08-07 10")),
              (std::vector<std::string>{"08-09 10", "08-10 10", "08-11 10", "08-12 10", "08-13 10",
                                        "08-14 10", "08-15 10"}));
    // In 2023 February ends on the 28th, so seven days starting from 02-26 end on 03-04.
    EXPECT_EQ(weekTickTexts(at("2023-02-24 00")).back(), "03-04 00");
}

TEST_F(ChartHourAxisTest, SlotOfAnHourStampIsItsHourAfterTheOpeningMidnight) {
    // A stamp's slot is its number of hours after 08-15 00, and the closing midnight is 24. Stamps
    // outside the day, absent, empty or not exactly "MM-dd HH" give 0, the same slot as the
    // opening midnight.
    const std::vector<std::pair<std::optional<std::string>, long>> cases = {
        {"08-15 07", 7},  {"08-15 04", 4},   {"08-15 01", 1}, {"08-15 23", 23},
        {"08-16 00", 24}, {"08-15 00", 0},   {"08-14 23", 0}, {"08-16 01", 0},
        {"", 0},          {std::nullopt, 0}, {"08-15 7", 0},  {"2023-08-15 07", 0},
    };
    for (const auto& [stamp, slot] : cases)
        EXPECT_EQ(hourSlot(kAugust15, stamp, 1), slot) << stamp.value_or("(absent)");
}

TEST_F(ChartHourAxisTest, SlotsAcrossTheYearEndAndWithoutTicks) {
    const auto ticks = hourTickTexts(at("2023-12-31 10"), 1);
    EXPECT_EQ(hourSlot(ticks, "12-31 21", 1), 21);
    EXPECT_EQ(hourSlot(ticks, "01-01 00", 1), 24);
    // With no ticks the slot is 0. A two-tick list still counts 08-15 07 as 7 hours from its first
    // tick.
    EXPECT_EQ(hourSlot({}, "08-15 07", 1), 0);
    EXPECT_EQ(hourSlot({"08-15 00", "08-15 04"}, "08-15 07", 1), 7);
}

TEST_F(ChartHourAxisTest, LabelLinesKeepTheirPlaceWhereTheirInkFits) {
    struct Case {
        const char* name;
        // An ink span is the top and bottom of a line's glyph ink, measured from the line's top.
        // The assertions below add it to a row top.
        InkSpan hour;
        InkSpan date;
        HourLabelRows rows;
    };
    // Worked case "date too low": at 430 the date ink would end at 441.7. The date rises to 439 -
    // 11.7 = 427.3. The hour line then ends one point above the date ink: 427.3 + 4.3 - 1 - 12.4 =
    // 418.2.
    const Case cases[] = {
        // Glyphs that sit high in a short line fit at H - 20 and H - 10.
        {"fits", {2, 9}, {2, 8}, {420, 430}},
        {"fits to the last point", {2, 10}, {2, 9}, {420, 430}},
        // Low glyphs in a tall line: the date rises to end a point inside the view, the
        // hour line to end a point above the date's ink.
        {"date too low", {2.5, 12.4}, {4.3, 11.7}, {418.2, 427.3}},
        // Only the hour line reaches into the date line.
        {"hour too low", {2, 12}, {2, 8}, {419, 430}},
    };
    for (const Case& c : cases) {
        const HourLabelRows rows = hourLabelRows(440, c.hour, c.date);
        EXPECT_NEAR(rows.hourTop, c.rows.hourTop, 1e-9) << c.name;
        EXPECT_NEAR(rows.dateTop, c.rows.dateTop, 1e-9) << c.name;
        // Whatever rows come back, the date ink must end kLabelInkGap inside the height. The hour
        // ink must end that same gap above where the date ink starts.
        EXPECT_LE(rows.dateTop + c.date.bottom, 440 - kLabelInkGap + 1e-9) << c.name;
        EXPECT_LE(rows.hourTop + c.hour.bottom, rows.dateTop + c.date.top - kLabelInkGap + 1e-9)
            << c.name;
    }
}

} // namespace
