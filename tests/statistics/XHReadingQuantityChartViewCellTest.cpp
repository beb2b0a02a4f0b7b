/*
 * Tests how the reading chart cell turns hourly points into seven daily totals for a week.
 * weekPoints takes the points and the week's starting time and returns one point per day. Each
 * returned point's y value is the sum, printed with six decimals, of every point whose label falls
 * on that day. Points that are malformed, unlabelled or outside the week are left out, and a
 * missing start time gives seven unlabelled zero days.
 */
#include "ChartFixture.h"

#include "statistics/XHReadingQuantityChartViewCell.h"

using namespace platform;

namespace {

using XHReadingQuantityChartViewCellTest = ChartFixture;

struct Day {
    // x is the day label, which can be absent, and y is the value text.
    std::optional<std::string> x;
    std::string y;
};

std::vector<Day> days(const chart::CoordinateItems& items) {
    std::vector<Day> out;
    for (const auto& item : *items)
        out.push_back({item->xValue(), item->yValue().value_or("(absent)")});
    return out;
}

void expectDays(const chart::CoordinateItems& items, const std::vector<Day>& expected) {
    // An empty result fails here before any point is read.
    ASSERT_TRUE(items.has_value());
    const auto got = days(items);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, expected[i].x) << i;
        EXPECT_EQ(got[i].y, expected[i].y) << i;
    }
}

// In the first case the first day sums 2 + 3.5 + 1 = 6.5, because the bare-day label counts. The
// fourth day is 1, since the hour with no value adds nothing. The last day is 4. The points from
// before the week, after the week, without a label or with a short label are not counted.
TEST_F(XHReadingQuantityChartViewCellTest, TheWeekSumsTheHoursOfEachOfItsSevenDays) {
    // The week's date lies eight days back: its points are the days from two to eight
    // days after it.
    const auto items = *points({
        {"03-03 23", "100"}, // the day before the week
        {"03-04 01", "2"},
        {"03-04 13", "3.5"},
        {"03-04", "1"}, // a bare day counts for it
        {"03-07 00", "1"},
        {"03-07 05", std::nullopt},
        {"03-10 23", "4"},
        {"03-11 00", "50"}, // the day after
        {std::nullopt, "7"},
        {"03-0", "7"},
    });
    expectDays(XHReadingQuantityChartViewCell::weekPoints(items, at("2026-03-02 10")),
               {{"03-04", "6.500000"},
                {"03-05", "0.000000"},
                {"03-06", "0.000000"},
                {"03-07", "1.000000"},
                {"03-08", "0.000000"},
                {"03-09", "0.000000"},
                {"03-10", "4.000000"}});
}

TEST_F(XHReadingQuantityChartViewCellTest, TheWeekRunsOnAcrossTheEndOfAMonth) {
    // With no points, all seven days are zero. The labels carry on into the next month instead of
    // wrapping within the current one.
    expectDays(XHReadingQuantityChartViewCell::weekPoints({}, at("2026-02-25 23")),
               {{"02-27", "0.000000"},
                {"02-28", "0.000000"},
                {"03-01", "0.000000"},
                {"03-02", "0.000000"},
                {"03-03", "0.000000"},
                {"03-04", "0.000000"},
                {"03-05", "0.000000"}});
}

TEST_F(XHReadingQuantityChartViewCellTest, WithoutADateTheWeekHasSevenEmptyDays) {
    const auto items = *points({{"03-04 01", "2"}});
    const auto week = XHReadingQuantityChartViewCell::weekPoints(items, std::nullopt);
    // The point that was given is not used. Without a start time, every one of the seven days has
    // no label and a zero total.
    expectDays(week, std::vector<Day>(7, Day{std::nullopt, "0.000000"}));
}

} // namespace
