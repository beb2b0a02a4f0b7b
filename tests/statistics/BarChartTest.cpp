/*
 * Tests the bar chart view and the free drawing functions it is built on, using a recording
 * drawing context. Each test draws into a chart frame from the shared fixture, then inspects the
 * recorded strokes and texts and the CAShapeLayer bars added to the view's layer. Log output goes
 * to a sink set in SetUp and restored in TearDown, so tests can compare the logged axis values.
 * The spread view labels five levels under eleven axis values, while drawXBar, drawYBar and
 * drawBar draw day labels, axis values and bars for a given column count.
 */
#include "platform/foundation/Log.h"
#include "platform/graphics/NSStringDrawing.h"
#include "statistics/charts/XHBarChart.h"
#include "statistics/charts/XHBarChatView.h"

#include "ChartFixture.h"

using namespace platform;

namespace {

class BarChartTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // The previous sink is kept for TearDown. Each line is copied into a string because a
        // string_view does not own its characters.
        previousSink_ = setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink(previousSink_);
        ChartFixture::TearDown();
    }

    static double levelTextWidth() {
        return sizeWithFont("第1层", UIFont::systemFontOfSize(10)).width;
    }
    // x of the bar over level text i on a 330-point chart.
    static double levelBarX(int i) {
        const double lw = levelTextWidth();
        // The 330-point width, less the 40-point axis and five level text widths, is split into
        // five gaps. Each step is one gap plus one text width, offset by 62. If lw were 30, i = 1
        // would give (330 - 40 - 150) / 5 + 30 + 62 = 120.
        return i * ((330 - 40 - 5 * lw) / 5 + lw) + 62;
    }
    static CGRect bounds(const std::shared_ptr<CAShapeLayer>& layer) {
        return layer->path().boundingBox();
    }
    // Keeps the texts drawn into a rect. Level texts are drawn at a point, while axis values and
    // counts are drawn into rects.
    static std::vector<TextOp> inRects(const RecordingContext& context) {
        std::vector<TextOp> found;
        for (const auto& text : context.texts())
            if (!text.atPoint)
                found.push_back(text);
        return found;
    }

    std::vector<std::string> log_;

private:
    LogSink previousSink_;
};

TEST_F(BarChartTest, SpreadLevelsGetBarsOverTheirTextsWithTheirCounts) {
    XHBarChatView view(chartFrame());
    EXPECT_EQ(view.backgroundColor(), chart::backgroundColor());
    view.setCoordinateItems(values({"120", "30", "0"}));
    const auto context = drawn(view);

    EXPECT_EQ(context.strokes().size(), 11u);
    // Of the eleven strokes, the sixth is gray when there is data and red when there is none.
    EXPECT_EQ(context.strokes()[5].color, UIColor::grayColor());

    std::vector<TextOp> levels;
    for (const auto& text : context.texts())
        if (text.atPoint)
            levels.push_back(text);
    ASSERT_EQ(levels.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(levels[static_cast<std::size_t>(i)].text, "第" + std::to_string(i + 1) + "层");
        // Each level text starts 5 points left of the x of its bar.
        EXPECT_NEAR(levels[static_cast<std::size_t>(i)].rect.origin.x, levelBarX(i) - 5, 1e-9);
        EXPECT_EQ(levels[static_cast<std::size_t>(i)].rect.origin.y, 420);
    }

    const auto labels = inRects(context);
    ASSERT_EQ(labels.size(), 14u); // eleven values and three counts
    EXPECT_EQ(labels[0].text, "0");
    // With a maximum of 120, the eleven axis values step by 12 from 0.
    EXPECT_EQ(labels[1].text, "12");
    EXPECT_EQ(labels[10].text, "120");
    EXPECT_EQ(labels[10].rect, CGRectMake(0, 0, 40, 40));

    const auto bars = shapes(view);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_NEAR(bounds(bars[0]).origin.x, levelBarX(0), 1e-9);
    // The plot runs from y = 20 to y = 420, 400 points. A count of 120 against a maximum of 120
    // fills it. A count of 30 gives 400 * 30 / 120 = 100 points, so its top is at 320. A count of
    // 0 gives a zero-height bar on the baseline.
    EXPECT_EQ(bounds(bars[0]).origin.y, 20); // the top line
    EXPECT_EQ(bounds(bars[0]).size, (CGSize{10, 400}));
    EXPECT_EQ(bounds(bars[1]).origin.y, 320); // a quarter of the plot
    EXPECT_EQ(bounds(bars[1]).size, (CGSize{10, 100}));
    EXPECT_EQ(bounds(bars[2]).origin.y, 420);
    EXPECT_EQ(bounds(bars[2]).size.height, 0);
    for (const auto& bar : bars) {
        EXPECT_EQ(bar->fillColor(), UIColor::colorWithRed(240 / 255.0, 107 / 255.0, 36 / 255.0, 1));
        EXPECT_FALSE(bar->strokeColor());
    }

    const std::vector<std::pair<std::string, double>> counts = {
        {"120", 20}, {"30", 320}, {"0", 420}};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto& label = labels[11 + i];
        EXPECT_EQ(label.text, counts[i].first);
        const CGSize size = sizeWithAttributes(label.text, label.attributes);
        EXPECT_EQ(label.rect.size, size);
        // Each count label is centered on its bar, at bar x plus half the 10-point width, and its
        // bottom rests on the bar's top.
        EXPECT_NEAR(label.rect.origin.x + size.width / 2, bounds(bars[i]).origin.x + 5, 1e-9);
        EXPECT_DOUBLE_EQ(label.rect.origin.y + size.height, counts[i].second); // on the bar's top
        EXPECT_EQ(label.attributes.font, UIFont::systemFontOfSize(10));
        EXPECT_EQ(label.attributes.foregroundColor, UIColor::grayColor());
    }
}

TEST_F(BarChartTest, OnlyTheFirstFiveLevelsGetBars) {
    XHBarChatView view(chartFrame());
    // Seven values are given but only five levels exist; the bars stop at five, while 70 still
    // sets the top axis value.
    view.setCoordinateItems(values({"1", "2", "3", "4", "5", "60", "70"}));
    const auto context = drawn(view);
    ASSERT_EQ(shapes(view).size(), 5u);
    EXPECT_EQ(inRects(context)[10].text, "70"); // later points still count for the maximum
    EXPECT_NEAR(bounds(shapes(view)[4]).origin.x, levelBarX(4), 1e-9);
}

TEST_F(BarChartTest, SpreadChartWithoutData) {
    const std::vector<std::pair<const char*, chart::CoordinateItems>> cases = {
        {"absent", std::nullopt}, {"empty", values({})}, {"zeros", values({"0", "0"})}};
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        XHBarChatView view(chartFrame());
        view.setCoordinateItems(items);
        const auto context = drawn(view);
        EXPECT_EQ(context.strokes()[5].color, UIColor::redColor());
        const auto all = texts(context);
        ASSERT_EQ(all.size(), 16u); // five levels, eleven zeros, no counts
        EXPECT_EQ(std::vector<std::string>(all.begin() + 5, all.end()),
                  std::vector<std::string>(11, "0"));
        EXPECT_TRUE(view.layer()->sublayers().empty());
    }
}

TEST_F(BarChartTest, BarsGrowFromTheBaselineInOneSecondAndRestartOnRedraw) {
    XHBarChatView view(chartFrame());
    view.setCoordinateItems(values({"120"}));
    drawn(view);
    const auto bar = shapes(view).at(0);
    const double x = bounds(bar).origin.x;
    // The presentation path starts as a zero-height bar on the baseline at 420. Halfway through
    // the one-second growth it is 200 of the 400 points tall.
    EXPECT_EQ(bar->presentationPath().boundingBox(), CGRectMake(x, 420, 10, 0));
    advance(0.5);
    EXPECT_EQ(bar->presentationPath().boundingBox(), CGRectMake(x, 220, 10, 200));

    drawn(view); // a redraw while growing
    const auto again = shapes(view).at(0);
    // A redraw replaces the bar layer rather than reusing it, detaches the old one and restarts
    // the growth from the baseline.
    EXPECT_NE(again, bar);
    EXPECT_EQ(bar->superlayer(), nullptr);
    EXPECT_EQ(again->presentationPath().boundingBox(), CGRectMake(x, 420, 10, 0));
    advance(1.0);
    // After a further second the animation has been removed and the presentation path matches the
    // final 400-point bar.
    EXPECT_FALSE(again->hasAnimations());
    EXPECT_EQ(again->presentationPath().boundingBox(), CGRectMake(x, 20, 10, 400));
}

TEST_F(BarChartTest, BarLabelsUseTheSmallFontOffTheStandardIPhone) {
    const std::vector<std::tuple<std::string, double, double>> devices = {
        {"iPhone", 667, 10}, {"iPad", 1024, 7}, {"iPhone", 480, 7}};
    for (const auto& [model, screenHeight, size] : devices) {
        SCOPED_TRACE(model + " " + std::to_string(screenHeight));
        // The fixture's device model and screen height are changed before the view is built. An
        // iPhone with a 667-point screen keeps the 10-point count label, while an iPad or a
        // 480-point iPhone gets 7; the axis values stay at 10 on all three.
        settings_.changePlatform([m = model, h = screenHeight](auto& s) {
            s.deviceModel = m;
            s.screenHeight = h;
        });
        XHBarChatView view(chartFrame());
        view.setCoordinateItems(values({"8"}));
        const auto labels = inRects(drawn(view));
        // Eleven axis values plus the single count.
        ASSERT_EQ(labels.size(), 12u);
        EXPECT_EQ(labels.back().attributes.font, UIFont::systemFontOfSize(size));
        EXPECT_EQ(labels.front().attributes.font, UIFont::systemFontOfSize(10));
    }
}

// drawYBar rounds a maximum of 47 up to 50 but keeps 40. So the first bar's top is 420 - 400 * 47
// / 50 = 44 in the first case, and 40 of 40 reaches the top line at 20 in the second.
TEST_F(BarChartTest, WeekBarsOfARoundedMaximum) {
    struct Case {
        const char* name;
        std::vector<std::string> totals;
        std::string topLabel;
        double firstBarTop;
    };
    const std::vector<Case> cases = {
        {"47 rounds to 50", {"47", "0", "12"}, "50", 44},
        {"40 stays", {"40", "0", "12"}, "40", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        XHChart view(chartFrame());
        const auto items = values(c.totals);
        RecordingContext context;
        drawYBar(&view, context, items);
        drawBar(&view, context, true, items, 7);

        const auto labels = texts(context);
        ASSERT_EQ(labels.size(), 13u); // eleven values, then the two days above 0
        EXPECT_EQ(labels[10], c.topLabel);
        EXPECT_EQ(labels[11], c.totals[0]);
        EXPECT_EQ(labels[12], "12");
        // The eleven axis values are also written to the log, in the order they are drawn.
        EXPECT_EQ(log_, std::vector<std::string>(labels.begin(), labels.begin() + 11));

        const auto bars = shapes(view);
        ASSERT_EQ(bars.size(), 3u);
        // Seven columns share the 290 points to the right of the 40-point axis. The first bar sits
        // 5 points into its column at x = 45, and the third at 40 + 2 * column + 5.
        const double column = 290.0 / 7;
        EXPECT_NEAR(bounds(bars[0]).origin.y, c.firstBarTop, 1e-9);
        EXPECT_NEAR(bounds(bars[0]).origin.y + bounds(bars[0]).size.height, 420, 1e-9);
        EXPECT_EQ(bounds(bars[0]).origin.x, 45);
        EXPECT_EQ(bounds(bars[1]).size.height, 0);
        EXPECT_NEAR(bounds(bars[2]).origin.x, 40 + 2 * column + 5, 1e-9);
        // The clock has not advanced, so the third bar's presentation path still has zero height
        // on the baseline.
        EXPECT_EQ(bars[2]->presentationPath().boundingBox(),
                  CGRectMake(bounds(bars[2]).origin.x, 420, 10, 0));
    }
}

TEST_F(BarChartTest, WeekOfZerosDrawsLabelsAndLogsButNoBars) {
    XHChart view(chartFrame());
    // A stale layer is added first to show that drawBar removes the previous pass's bars even when
    // it draws none.
    view.layer()->addSublayer(CAShapeLayer::layer()); // a bar of the previous pass
    const auto items = values({"0", "0", "0", "0", "0", "0", "0"});
    RecordingContext context;
    drawXBar(&view, context, {"08-09 10", "08-10 10"});
    drawYBar(&view, context, items);
    drawBar(&view, context, true, items, 7);
    const auto labels = texts(context);
    // Two day labels and eleven zero axis values; zero totals get no count labels.
    EXPECT_EQ(labels.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 2, labels.end()),
              std::vector<std::string>(11, "0"));
    EXPECT_EQ(log_, std::vector<std::string>(11, "0"));
    EXPECT_TRUE(view.layer()->sublayers().empty());
}

TEST_F(BarChartTest, DayLabelsShowTheDayOfEachTextUnderItsColumn) {
    XHChart view(chartFrame());
    RecordingContext context;
    // Each text is cut at its first space, and a text with no space is kept whole. With four
    // texts, the columns are 290 / 4 = 72.5 points apart, starting at x = 40.
    drawXBar(&view, context, {"05-10 00", "5-1", "05-12 10", ""});
    const auto labels = context.texts();
    ASSERT_EQ(labels.size(), 4u);
    const std::vector<std::string> shown = {"05-10", "5-1", "05-12", ""};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text, shown[i]);
        EXPECT_TRUE(labels[i].atPoint);
        EXPECT_EQ(labels[i].rect.origin, CGPointMake(40 + static_cast<double>(i) * 72.5, 420));
    }
    RecordingContext none;
    drawXBar(&view, none, {});
    // An empty list of texts records no operations.
    EXPECT_TRUE(none.ops().empty());
}

TEST_F(BarChartTest, WeekBarsWithoutColumnsOrViewDrawNothing) {
    XHChart view(chartFrame());
    RecordingContext context;
    drawBar(&view, context, true, values({"5"}), 0);
    drawBar(nullptr, context, true, values({"5"}), 7);
    drawXBar(nullptr, context, {"08-09 10"});
    drawYBar(nullptr, context, values({"5"}));
    // Zero columns or a null view record no operations and add no layers.
    EXPECT_TRUE(context.ops().empty());
    EXPECT_TRUE(view.layer()->sublayers().empty());
}

} // namespace
