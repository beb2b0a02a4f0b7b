/*
 * Unit tests of the rules the chart views share: the maximum and the no-data test, the week
 * maximum's rounding, value-label texts per format, reading value strings, canvas geometry, the
 * bar-label font size, and character-wise prefix and suffix. Each rule is a free function called
 * directly, with no view or drawing pass. Most tests walk a table of cases.
 */
#include "statistics/charts/ChartRules.h"

#include "ChartFixture.h"

#include <climits>

using namespace chart;

namespace {

// Every point shares one hour stamp, so only the y values vary between cases.
chart::CoordinateItems ys(std::vector<std::optional<std::string>> values) {
    std::vector<std::shared_ptr<CoordinateItem>> items;
    for (auto& value : values)
        items.push_back(CoordinateItem::coordinateItemWithXValue("08-15 00", std::move(value)));
    return items;
}

TEST(ChartRulesTest, MaximumIsTheLargestValueNotBelowZero) {
    struct Case {
        const char* name;
        chart::CoordinateItems items;
        double expected;
    };
    // The maximum never goes below 0. Unparseable and absent values count as 0, and a null point
    // is passed over. The single-precision case shows that values pass through float: "0.1" yields
    // the float nearest 0.1 widened to double.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, 0},
        {"empty", std::vector<std::shared_ptr<CoordinateItem>>{}, 0},
        {"zeros", ys({"0", "0"}), 0},
        {"negative beside positive", ys({"3", "-1"}), 3},
        {"only negative", ys({"-5"}), 0},
        {"not a number counts 0", ys({"abc", "2"}), 2},
        {"absent value", ys({std::nullopt, "7"}), 7},
        {"largest in the middle", ys({"10", "25", "12.5"}), 25},
        {"single precision", ys({"0.1"}), static_cast<double>(0.1f)},
        {"no point object", chart::CoordinateItems{{nullptr}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maximum(c.items), c.expected) << c.name;
}

TEST(ChartRulesTest, NoDataWhenAbsentEmptyOrNothingAboveZero) {
    // hasNoData takes the points together with the maximum already found. The one case with a
    // positive maximum is the one with data.
    EXPECT_TRUE(hasNoData(std::nullopt, 0));
    EXPECT_TRUE(hasNoData(ys({}), 0));
    EXPECT_TRUE(hasNoData(ys({"0", "0"}), 0));
    EXPECT_FALSE(hasNoData(ys({"3"}), 3));
}

TEST(ChartRulesTest, WeekMaximumRisesToTheNextTen) {
    // A multiple of ten stays as it is, and anything else goes up to the next ten: 47 becomes 50
    // and 101 becomes 110. The fraction is kept, so 23.5 becomes 30.5 and 9.9 becomes 10.9.
    const std::vector<std::pair<double, double>> cases = {
        {47, 50}, {40, 40}, {0, 0}, {23.5, 30.5}, {1, 10}, {9.9, 10.9}, {120, 120}, {101, 110}};
    for (const auto& [m, rounded] : cases)
        EXPECT_EQ(roundedWeekMaximum(m), rounded) << m;
}

TEST(ChartRulesTest, ValueLabelTextsInEachFormat) {
    struct Case {
        ValueFormat format;
        double maximum;
        std::vector<std::string> expected; // labels 0, 1, 5 and 10
    };
    // Label i is maximum * i / 10. Percent shows 100 times the value with two decimals (0.25
    // becomes "25.00"). A maximum of 0 gives zeros in every format.
    const std::vector<Case> cases = {
        {ValueFormat::OneDecimal, 3, {"0.0", "0.3", "1.5", "3.0"}},
        {ValueFormat::OneDecimal, 50, {"0.0", "5.0", "25.0", "50.0"}},
        {ValueFormat::OneDecimal, 0, {"0.0", "0.0", "0.0", "0.0"}},
        {ValueFormat::Percent, 0.25, {"0.00", "2.50", "12.50", "25.00"}},
        {ValueFormat::Percent, 0, {"0.00", "0.00", "0.00", "0.00"}},
        {ValueFormat::FourDecimals, 3, {"0.0000", "0.3000", "1.5000", "3.0000"}},
        {ValueFormat::Whole, 120, {"0", "12", "60", "120"}},
        {ValueFormat::Whole, 50, {"0", "5", "25", "50"}},
        {ValueFormat::Whole, 0, {"0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        const auto texts = valueLabelTexts(c.format, c.maximum);
        EXPECT_EQ((std::vector<std::string>{texts[0], texts[1], texts[5], texts[10]}), c.expected)
            << static_cast<int>(c.format) << " of " << c.maximum;
    }
    const auto reading = valueLabelTexts(ValueFormat::OneDecimal, 3);
    // The whole one-decimal list has eleven entries, rising by 0.3.
    EXPECT_EQ(std::vector<std::string>(reading.begin(), reading.end()),
              (std::vector<std::string>{"0.0", "0.3", "0.6", "0.9", "1.2", "1.5", "1.8", "2.1",
                                        "2.4", "2.7", "3.0"}));
}

TEST(ChartRulesTest, ReadsValuesAsFloatsAndWholeParts) {
    struct Case {
        std::optional<std::string> text;
        float asFloat;
        long whole;
    };
    // Both readers take a leading number and ignore leading spaces, a sign and trailing letters;
    // text with no number gives 0. The float reader accepts an exponent. The whole reader stops at
    // the first non-digit, so "1e3" gives 1. It clamps at LONG_MAX and LONG_MIN, as std::strtol
    // does.
    const std::vector<Case> cases = {
        {"47.000000", 47, 47},
        {"2.9", 2.9f, 2},
        {" -3x", -3, -3},
        {"+12", 12, 12},
        {"abc", 0, 0},
        {std::nullopt, 0, 0},
        {"", 0, 0},
        {"0.125", 0.125f, 0},
        {"1e3", 1000, 1},
        {"99999999999999999999", 1e20f, LONG_MAX},
        {"-99999999999999999999", -1e20f, LONG_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(floatValue(c.text), c.asFloat) << c.text.value_or("(absent)");
        EXPECT_EQ(integerValue(c.text), c.whole) << c.text.value_or("(absent)");
    }
}

TEST(ChartRulesTest, CanvasGeometryOfA330By440Chart) {
    // Ticks are 40 apart, starting at x 40, for a 330-wide chart.
    EXPECT_EQ(sectionHeight(440), 40);
    std::vector<double> ticks;
    for (int i = 0; i < 7; ++i)
        ticks.push_back(tickX(i, 330));
    EXPECT_EQ(ticks, (std::vector<double>{40, 80, 120, 160, 200, 240, 280}));
    // The third argument is an offset from x 40, and slots are 10 apart. For example, 40 + 22 + 7
    // * 10 = 132 and 40 + 15 + 24 * 10 = 295.
    EXPECT_EQ(slotX(0, 330, 22), 62);
    EXPECT_EQ(slotX(7, 330, 22), 132);
    EXPECT_EQ(slotX(24, 330, 15), 295);
    // valueY is linear between the baseline at 420 and the top line at 20: 10 of 50 gives 420 -
    // 400 * 0.2 = 340.
    EXPECT_EQ(valueY(50, 50, 440, 40), 20); // the top line
    EXPECT_EQ(valueY(0, 50, 440, 40), 420); // the baseline
    EXPECT_EQ(valueY(10, 50, 440, 40), 340);
    // The label box keeps the given size and stands on y: here it is 4 left of x and 14 above 20.
    EXPECT_EQ(barLabelRect(62, 20, {18, 14}), platform::CGRectMake(58, 6, 18, 14));
}

TEST(ChartRulesTest, SmallDeviceRuleOfTheBarLabels) {
    struct Case {
        std::string model;
        double screenHeight;
        double size;
    };
    // Size 10 comes only from the exact model "iPhone" on the 568 and 667 heights. A 480 height,
    // an iPad, the simulator or an empty model gives 7.
    const std::vector<Case> cases = {
        {"iPhone", 667, 10}, {"iPhone", 568, 10},          {"iPhone", 480, 7}, {"iPad", 1024, 7},
        {"iPad", 480, 7},    {"iPhone Simulator", 667, 7}, {"", 667, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(barLabelFontSize(c.model, c.screenHeight), c.size)
            << c.model << " " << c.screenHeight;
}

TEST(ChartRulesTest, PrefixAndSuffixCountCharactersAndTolerateShortTexts) {
    // Counts are in characters, not UTF-8 bytes, so the Chinese cases keep whole characters.
    // suffix drops the first n characters. A text shorter than n gives itself for prefix and an
    // empty string for suffix.
    EXPECT_EQ(prefix("08-15 08", 5), "08-15");
    EXPECT_EQ(prefix("5-1", 5), "5-1");
    EXPECT_EQ(suffix("08-15 08", 5), " 08");
    EXPECT_EQ(suffix("08-15 08", 6), "08");
    EXPECT_EQ(suffix("08-15", 6), "");
    EXPECT_EQ(prefix("第1层第2层", 2), "第1");
    EXPECT_EQ(suffix("第1层x", 3), "x");
}

} // namespace
