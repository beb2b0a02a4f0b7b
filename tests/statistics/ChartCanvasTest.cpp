/*
 * Checks the canvas that every chart pass draws first: eleven horizontal grid lines and eleven
 * value labels, recorded through the fixture's drawn(). CanvasOnly runs only drawGrid and
 * drawYCoordinateText over the points it holds. OwnRules overrides the section-height and maximum
 * hooks, so one test can show that the grid and the labels read those hooks. The tests compare
 * stroke boxes, colours, widths, alphas and dashes, and label texts and rects, for a chart with
 * data, five kinds of no data and a narrower view.
 */
#include "statistics/charts/XHChart.h"

#include "ChartFixture.h"

using namespace platform;

namespace {

// A chart that only draws the canvas, as every chart's pass begins.
class CanvasOnly : public XHChart {
public:
    using XHChart::XHChart;
    // Both drawing calls receive these points. Left unset, they are absent, which the canvas
    // treats as no data (the OwnRules test relies on that).
    chart::CoordinateItems items;
    void drawRect(CGContext& context, const CGRect&) override {
        drawGrid(context, items);
        drawYCoordinateText(context, items);
    }
};

// A chart with its own section height and maximum.
class OwnRules : public CanvasOnly {
public:
    using CanvasOnly::CanvasOnly;
    // A section of 30 instead of 40 moves the grid lines to y 15 + 30k, so the first line is at 15
    // and the last at 315.
    double heightForSection() override { return 30; }
    // The maximum is 100 whatever the points, so the top label reads "100.0" even though no points
    // are set.
    double maxValueWithCoordinateItems(const CoordinateItems&) override { return 100; }
};

class ChartCanvasTest : public ChartFixture {
protected:
    // Grid lines are horizontal, so the box has zero height and its width is the line's length.
    static CGRect box(const StrokeOp& stroke) { return stroke.path.boundingBox(); }
};

TEST_F(ChartCanvasTest, ElevenGreyLinesAndOneDecimalLabelsWithData) {
    CanvasOnly canvas(chartFrame());
    canvas.items = values({"3", "-1"});
    const auto context = drawn(canvas);

    const auto strokes = context.strokes();
    // For a 440-tall frame the section is 40, so line k lies at y 20 + 40k. Each line runs from x
    // 40 to the view's right edge at 330, a width of 290.
    ASSERT_EQ(strokes.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        const auto& line = strokes[static_cast<std::size_t>(k)];
        EXPECT_EQ(box(line), CGRectMake(40, 20 + 40 * k, 290, 0)) << k;
        EXPECT_EQ(line.color, UIColor::grayColor());
        EXPECT_EQ(line.lineWidth, 0.5);
        EXPECT_EQ(line.alpha, 0.4);
        EXPECT_TRUE(line.dash.empty());
    }

    const auto labels = context.texts();
    ASSERT_EQ(labels.size(), 11u);
    // The maximum of 3 and -1 is 3, so each label adds 3 / 10 = 0.3, written with one decimal.
    const char* expected[] = {"0.0", "0.3", "0.6", "0.9", "1.2", "1.5",
                              "1.8", "2.1", "2.4", "2.7", "3.0"};
    for (int i = 0; i <= 10; ++i) {
        const auto& label = labels[static_cast<std::size_t>(i)];
        EXPECT_EQ(label.text, expected[i]);
        EXPECT_FALSE(label.atPoint);
        // Labels count upward while the strokes count downward. Label i has a 40 x 40 box at y 400
        // - 40i, so "0.0" is centred on the baseline at 420 and "3.0" on the top line at 20.
        EXPECT_EQ(label.rect, CGRectMake(0, 400 - 40 * i, 40, 40)) << i;
        EXPECT_EQ(label.attributes.alignment, NSTextAlignmentLeft);
        EXPECT_EQ(label.attributes.foregroundColor, UIColor::grayColor());
        EXPECT_EQ(label.attributes.font, UIFont::systemFontOfSize(10));
        EXPECT_EQ(label.alpha, 1.0);
    }
}

TEST_F(ChartCanvasTest, RedDashedLineTakesThePlaceOfTheMiddleLineWithoutData) {
    // Each case leaves the maximum at 0, which counts as no data. The not-numbers case reads its
    // text as 0.
    const std::vector<std::pair<const char*, chart::CoordinateItems>> cases = {
        {"absent", std::nullopt},         {"empty", values({})},
        {"zeros", values({"0", "0"})},    {"negative", values({"-5"})},
        {"not numbers", values({"n/a"})},
    };
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        CanvasOnly canvas(chartFrame());
        canvas.items = items;
        const auto context = drawn(canvas);

        const auto strokes = context.strokes();
        ASSERT_EQ(strokes.size(), 11u);
        // The middle line, index 5 at y 220, is drawn red, 1 point wide and dashed 10 on, 5 off.
        // The lines around it stay grey and 0.5 points wide.
        const auto& marker = strokes[5];
        EXPECT_EQ(box(marker), CGRectMake(40, 220, 290, 0));
        EXPECT_EQ(marker.color, UIColor::redColor());
        EXPECT_EQ(marker.lineWidth, 1.0);
        EXPECT_EQ(marker.dashPhase, 0);
        EXPECT_EQ(marker.dash, (std::vector<double>{10, 5}));
        EXPECT_EQ(marker.alpha, 0.4);
        for (std::size_t k : {0u, 4u, 6u, 10u}) {
            EXPECT_EQ(strokes[k].color, UIColor::grayColor()) << k;
            EXPECT_EQ(strokes[k].lineWidth, 0.5) << k;
            EXPECT_TRUE(strokes[k].dash.empty()) << k;
        }
        // With a maximum of 0 every step is 0, so all eleven labels read "0.0".
        EXPECT_EQ(texts(context), std::vector<std::string>(11, "0.0"));
    }
}

TEST_F(ChartCanvasTest, GridAndLabelsFollowTheChartsOwnSectionHeightAndMaximum) {
    OwnRules canvas(chartFrame());
    const auto context = drawn(canvas); // no points, but the chart says 100
    const auto strokes = context.strokes();
    ASSERT_EQ(strokes.size(), 11u);
    EXPECT_EQ(box(strokes[0]), CGRectMake(40, 15, 290, 0));
    EXPECT_EQ(box(strokes[10]), CGRectMake(40, 315, 290, 0));
    EXPECT_EQ(strokes[5].color, UIColor::redColor()); // absent points still mean no data
    const auto labels = context.texts();
    EXPECT_EQ(labels.back().text, "100.0");
    // Label 10 sits ten sections of 30 above y 400, at 100, and its box is one section tall.
    EXPECT_EQ(labels.back().rect, CGRectMake(0, 100, 40, 30));
}

TEST_F(ChartCanvasTest, GridSpansTheViewsWidth) {
    CanvasOnly canvas(CGRectMake(0, 0, 200, 240));
    canvas.items = values({"1"});
    const auto strokes = drawn(canvas).strokes();
    ASSERT_EQ(strokes.size(), 11u);
    // A 240-tall view gives sections of 20, so its lines run from y 10 to 210. The 200 width
    // leaves 160 after the 40-point label column.
    EXPECT_EQ(box(strokes[0]), CGRectMake(40, 10, 160, 0));
    EXPECT_EQ(box(strokes[10]), CGRectMake(40, 210, 160, 0));
}

} // namespace
