#include "statistics/charts/ChartView.h"
#include "statistics/charts/XHReadingQuantityChartView.h"
#include "statistics/charts/XHShareChartView.h"

#include "platform/graphics/TextLayout.h"
#include "statistics/charts/SegmentLayer.h"

#include "ChartFixture.h"
#include "tests/service/TimeZone.h"

#include <cmath>
#include <functional>

using namespace platform;

namespace {

// What differs between the three hourly views.
struct HourlyView {
    const char* name;
    std::function<std::shared_ptr<XHHourlyChart>(const CGRect&)> make;
    double dotX0;           // x of the opening midnight's dot
    double strokeSeconds;   // the segments' stroke-in
    const char* hourText2;  // the hour text of tick 2
    CGPoint hourOrigin2;    // and its top left where the font lets the line stay there
    const char* topLabel50; // value label 10 with a maximum of 50
    const char* zeroLabel;
};

const HourlyView kViews[] = {
    {"reading",
     [](const CGRect& f) { return std::make_shared<XHReadingQuantityChartView>(f); },
     62,
     2.0,
     " 08点",
     {118, 420},
     "50.0",
     "0.0"},
    {"share",
     [](const CGRect& f) { return std::make_shared<XHShareChartView>(f); },
     55,
     1.0,
     " 08点",
     {118, 420},
     "5000.00",
     "0.00"},
    {"heat",
     [](const CGRect& f) { return std::make_shared<ChartView>(f); },
     55,
     2.0,
     "08点",
     {122, 420},
     "50.0000",
     "0.0000"},
};

// Test names and failure messages name the view, not the parameter's bytes.
void PrintTo(const HourlyView& view, std::ostream* os) {
    *os << view.name;
}

TEST(HourlyViewParameterTest, PrintsAsItsName) {
    for (const HourlyView& view : kViews)
        EXPECT_EQ(::testing::PrintToString(view), view.name);
}

class HourlyChartViewTest : public ChartFixture, public ::testing::WithParamInterface<HourlyView> {
protected:
    // A view for 15 August with the given points.
    std::shared_ptr<XHHourlyChart> chartWith(chart::CoordinateItems items) {
        auto view = GetParam().make(chartFrame());
        view->setCurrTime(at("2023-08-15 10"));
        view->setDay(1);
        view->setCoordinateItems(std::move(items));
        return view;
    }
    // The Part's three reading points: midnight, 07:00 and one of the day before.
    static chart::CoordinateItems threeReadings() {
        return points({{"08-15 00", "10"}, {"08-15 07", "25"}, {"08-14 23", "50"}});
    }
    static std::vector<CGRect> dotBoxes(const RecordingContext& context) {
        std::vector<CGRect> boxes;
        for (const auto& fill : context.fills())
            boxes.push_back(fill.path.boundingBox());
        return boxes;
    }
};

TEST_P(HourlyChartViewTest, StartsEmptyOnItsBackground) {
    auto view = GetParam().make(chartFrame());
    EXPECT_EQ(view->backgroundColor(),
              UIColor::colorWithRed(245 / 255.0, 247 / 255.0, 247 / 255.0, 1));
    EXPECT_FALSE(view->coordinateItems());
    EXPECT_FALSE(view->currTime());
    EXPECT_EQ(view->day(), 0);
    EXPECT_TRUE(view->xTextArr().empty());
    EXPECT_EQ(view->getNumWithXVlaue("08-15 07"), 0);
}

TEST_P(HourlyChartViewTest, HourAndDateLabelsUnderTheTicks) {
    auto view = chartWith(threeReadings());
    EXPECT_EQ(view->xTextArr(),
              (std::vector<std::string>{"08-15 00", "08-15 04", "08-15 08", "08-15 12", "08-15 16",
                                        "08-15 20", "08-16 00"}));
    const auto context = drawn(*view);
    std::vector<TextOp> atPoints;
    for (const auto& text : context.texts())
        if (text.atPoint)
            atPoints.push_back(text);
    ASSERT_EQ(atPoints.size(), 14u); // an hour and a date text per tick
    // Where the font's ink fits, the hour line's top left is (x - 2, 420) and the date's
    // (x, 430) (x + 2 for the heat view's hour; chart::hourLabelRows is pinned there with
    // such inks). The system font's glyphs sit low in a tall line: at 430 the dates' ink
    // would end below the view, so the measured placement raises the date line until its
    // ink ends a point inside, and the hour line until its ink ends a point above the
    // date's.
    constexpr double kHourTop = 418.0205078125;
    constexpr double kDateTop = 427.2705078125;
    const double hourDx = GetParam().hourOrigin2.x - 120;
    for (int i = 0; i < 7; ++i) {
        const auto& hour = atPoints[static_cast<std::size_t>(2 * i)];
        const auto& date = atPoints[static_cast<std::size_t>(2 * i + 1)];
        EXPECT_EQ(hour.rect.origin, CGPointMake(40 + 40 * i + hourDx, kHourTop)) << i;
        EXPECT_EQ(date.rect.origin, CGPointMake(40 + 40 * i, kDateTop)) << i;
        EXPECT_EQ(date.text, i < 6 ? "08-15" : "08-16");
        EXPECT_EQ(hour.attributes.foregroundColor, UIColor::grayColor());
        EXPECT_EQ(hour.attributes.font, UIFont::systemFontOfSize(10));
        EXPECT_EQ(date.attributes.font, UIFont::systemFontOfSize(10));
    }
    const CGRect hourInk = cachedTextLayout(atPoints[4].text, atPoints[4].attributes).inkRect();
    const CGRect dateInk = cachedTextLayout(atPoints[5].text, atPoints[5].attributes).inkRect();
    EXPECT_GT(430 + dateInk.origin.y + dateInk.size.height, 440);
    EXPECT_DOUBLE_EQ(kDateTop + dateInk.origin.y + dateInk.size.height, 439);
    EXPECT_LE(kHourTop + hourInk.origin.y + hourInk.size.height, kDateTop + dateInk.origin.y - 1);
    EXPECT_EQ(atPoints[4].text, GetParam().hourText2);
    EXPECT_EQ(atPoints[4].rect.origin, CGPointMake(GetParam().hourOrigin2.x, kHourTop));
    EXPECT_EQ(atPoints[5].rect.origin, CGPointMake(120, kDateTop));
}

// The axis and the slots are kept between passes: a new day, new points or a new day
// step must not draw with the old ones.
TEST_P(HourlyChartViewTest, ANewDayOrNewPointsRedrawWithTheirOwnSlots) {
    auto view = chartWith(threeReadings());
    drawn(*view);
    view->setCurrTime(at("2023-08-16 10"));
    auto context = drawn(*view);
    EXPECT_EQ(texts(context)[1], "08-16");
    // The points of the 15th are of another day now: no dots.
    EXPECT_TRUE(dotBoxes(context).empty());

    view->setCoordinateItems(points({{"08-16 07", "25"}, {"08-16 00", "50"}}));
    context = drawn(*view);
    const double x0 = GetParam().dotX0;
    EXPECT_EQ(dotBoxes(context), (std::vector<CGRect>{CGRectMake(x0 + 70 - 4, 216, 8, 8),
                                                      CGRectMake(x0 - 4, 16, 8, 8)}));

    // Two hours a slot: 08-16 04 is the second slot after midnight.
    view->setDay(2);
    view->setCoordinateItems(points({{"08-16 04", "50"}}));
    context = drawn(*view);
    EXPECT_EQ(dotBoxes(context), (std::vector<CGRect>{CGRectMake(x0 + 20 - 4, 16, 8, 8)}));
}

// The axis follows the device's time zone: a redraw after the zone changed draws that
// zone's dates and places the points by its hours.
TEST_P(HourlyChartViewTest, ARedrawAfterTheTimeZoneChangedFollowsTheZone) {
    auto view = chartWith(points({{"08-15 07", "25"}, {"08-14 07", "50"}}));
    const double x7 = GetParam().dotX0 + 70;
    struct Case {
        const char* zone;
        const char* firstDate;
        CGRect dot;
    };
    // 2023-08-15 10:00 in Shanghai is 08-14 19:00 in Los Angeles.
    const Case cases[] = {
        {"Asia/Shanghai", "08-15", CGRectMake(x7 - 4, 216, 8, 8)},
        {"America/Los_Angeles", "08-14", CGRectMake(x7 - 4, 16, 8, 8)},
        {"Asia/Shanghai", "08-15", CGRectMake(x7 - 4, 216, 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        const auto context = drawn(*view);
        EXPECT_EQ(texts(context)[1], c.firstDate);
        EXPECT_EQ(dotBoxes(context), std::vector<CGRect>{c.dot});
    }
}

TEST_P(HourlyChartViewTest, DotsAtTheirSlotsAndOneSegmentStrokedIn) {
    auto view = chartWith(threeReadings());
    const auto context = drawn(*view);
    const double x0 = GetParam().dotX0;

    // The point of the day before is skipped but its 50 is the maximum.
    EXPECT_EQ(dotBoxes(context), (std::vector<CGRect>{CGRectMake(x0 - 4, 336, 8, 8),
                                                      CGRectMake(x0 + 70 - 4, 216, 8, 8)}));
    for (const auto& fill : context.fills())
        EXPECT_EQ(fill.color, chart::lineColor());
    EXPECT_EQ(chart::lineColor(), UIColor::colorWithRed(241 / 255.0, 107 / 255.0, 35 / 255.0, 1));

    const auto labels = texts(context);
    EXPECT_EQ(labels[14], GetParam().zeroLabel); // after the hour and date texts
    EXPECT_EQ(labels.back(), GetParam().topLabel50);

    const auto segments = shapes(*view);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(pathPoints(segments[0]->path()), (std::vector<CGPoint>{{x0, 340}, {x0 + 70, 220}}));
    EXPECT_EQ(segments[0]->lineWidth(), 2.0);
    EXPECT_EQ(segments[0]->strokeColor(), chart::lineColor());
    EXPECT_EQ(segments[0]->strokeEnd(), 1.0);

    const double seconds = GetParam().strokeSeconds;
    EXPECT_EQ(segments[0]->presentationStrokeEnd(), 0.0);
    advance(seconds / 2);
    EXPECT_DOUBLE_EQ(segments[0]->presentationStrokeEnd(), 0.5);
    advance(seconds / 2);
    EXPECT_FALSE(segments[0]->hasAnimations());
    EXPECT_EQ(segments[0]->presentationStrokeEnd(), 1.0);
}

TEST_P(HourlyChartViewTest, EachSegmentLayerShowsTheSegmentsUpToItsOwn) {
    auto view = chartWith(points({{"08-15 01", "10"}, {"08-15 02", "20"}, {"08-15 03", "40"}}));
    drawn(*view);
    const double x1 = GetParam().dotX0 + 10;
    const auto segments = shapes(*view);
    ASSERT_EQ(segments.size(), 2u);
    std::vector<CGPath> shown;
    for (const auto& segment : segments) {
        const auto line = std::dynamic_pointer_cast<SegmentLayer>(segment);
        ASSERT_TRUE(line);
        shown.push_back(line->shownPath());
    }
    EXPECT_EQ(pathPoints(shown[0]), (std::vector<CGPoint>{{x1, 320}, {x1 + 10, 220}}));
    EXPECT_EQ(pathPoints(shown[1]),
              (std::vector<CGPoint>{{x1, 320}, {x1 + 10, 220}, {x1 + 10, 220}, {x1 + 20, 20}}));
    EXPECT_EQ(shown[1].elements()[2].type, CGPath::ElementType::MoveTo); // unjoined
    // A layer's own path is its segment.
    EXPECT_EQ(pathPoints(segments[1]->path()),
              (std::vector<CGPoint>{{x1 + 10, 220}, {x1 + 20, 20}}));
    advance(GetParam().strokeSeconds / 4);
    EXPECT_DOUBLE_EQ(segments[0]->presentationStrokeEnd(), 0.25);
    EXPECT_DOUBLE_EQ(segments[1]->presentationStrokeEnd(), 0.25); // started together
}

// Together the segment layers show the line up to the top layer's stroke end, as the top
// layer alone would; each stretch of it is stroked once, not once by every layer above.
TEST_P(HourlyChartViewTest, SegmentLayersStrokeEachStretchOfTheLineOnce) {
    auto view = chartWith(
        points({{"08-15 01", "10"}, {"08-15 02", "20"}, {"08-15 03", "40"}, {"08-15 05", "40"}}));
    view->layer()->displayIfNeeded();
    const auto segments = shapes(*view);
    ASSERT_EQ(segments.size(), 3u);
    const CGPath line = std::dynamic_pointer_cast<SegmentLayer>(segments.back())->shownPath();
    const double seconds = GetParam().strokeSeconds;

    // The line's strokes in drawing order as one walk: where it ends and how long it is.
    struct Walk {
        std::size_t strokes = 0;
        double length = 0;
        CGPoint end;
    };
    const auto walk = [&](const RecordingContext& frame) {
        Walk w;
        for (const auto& stroke : frame.strokes()) {
            if (!(stroke.color == chart::lineColor()))
                continue;
            ++w.strokes;
            EXPECT_EQ(stroke.lineWidth, 2.0);
            for (const auto& part : stroke.path.polylines()) {
                // Each stretch starts where the one before ended.
                EXPECT_NEAR(part.front().x, w.length > 0 ? w.end.x : line.elements()[0].points[0].x,
                            1e-9);
                EXPECT_NEAR(part.front().y, w.length > 0 ? w.end.y : line.elements()[0].points[0].y,
                            1e-9);
                for (std::size_t i = 1; i < part.size(); ++i)
                    w.length += std::hypot(part[i].x - part[i - 1].x, part[i].y - part[i - 1].y);
                w.end = part.back();
            }
        }
        return w;
    };
    double at = 0;
    for (const double fraction : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(fraction);
        advance((fraction - at) * seconds);
        at = fraction;
        RecordingContext frame;
        view->layer()->renderInContext(frame);
        const Walk w = walk(frame);
        // The clock's seconds carry the fraction within a hair.
        EXPECT_NEAR(w.length, fraction * line.length(), 1e-6);
        if (fraction > 0) {
            const CGPoint end = line.trimmed(0, fraction).polylines().back().back();
            EXPECT_NEAR(w.end.x, end.x, 1e-6);
            EXPECT_NEAR(w.end.y, end.y, 1e-6);
        }
        // Drawn again, the same.
        RecordingContext again;
        view->layer()->renderInContext(again);
        EXPECT_EQ(again.strokes().size(), frame.strokes().size());
    }
    // Drawn alone, a layer shows its own and every earlier segment.
    RecordingContext alone;
    segments[1]->renderInContext(alone);
    const Walk w = walk(alone);
    EXPECT_EQ(w.strokes, 1u);
    EXPECT_NEAR(w.length,
                std::dynamic_pointer_cast<SegmentLayer>(segments[1])->shownPath().length(), 1e-9);
}

// An answer that repeats its hours walks the same dots and segments again: each is drawn
// once. A repeated segment gets no layer of its own, but the last one stays, so the line is
// stroked in at the pace of all its segments.
TEST_P(HourlyChartViewTest, AnAnswerThatRepeatsItsHoursDrawsEachDotAndSegmentOnce) {
    auto view = chartWith(points({{"08-15 01", "10"},
                                  {"08-15 02", "20"},
                                  {"08-15 01", "10"},
                                  {"08-15 02", "20"},
                                  {"08-15 03", "40"}}));
    const CGPoint a{GetParam().dotX0 + 10, 320};
    const CGPoint b{GetParam().dotX0 + 20, 220};
    const CGPoint c{GetParam().dotX0 + 30, 20};
    EXPECT_EQ(dotBoxes(drawn(*view)), (std::vector<CGRect>{CGRectMake(a.x - 4, a.y - 4, 8, 8),
                                                           CGRectMake(b.x - 4, b.y - 4, 8, 8),
                                                           CGRectMake(c.x - 4, c.y - 4, 8, 8)}));
    view->layer()->displayIfNeeded(); // the pass whose line is rendered below
    const auto segments = shapes(*view);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(pathPoints(segments[0]->path()), (std::vector<CGPoint>{a, b}));
    EXPECT_EQ(pathPoints(segments[1]->path()), (std::vector<CGPoint>{b, c}));
    EXPECT_EQ(pathPoints(std::dynamic_pointer_cast<SegmentLayer>(segments[1])->shownPath()),
              (std::vector<CGPoint>{a, b, b, a, a, b, b, c}));

    const auto strokedNow = [&] {
        RecordingContext frame;
        view->layer()->renderInContext(frame);
        std::vector<std::vector<CGPoint>> parts;
        for (const auto& stroke : frame.strokes())
            if (stroke.color == chart::lineColor())
                for (const auto& part : stroke.path.polylines())
                    parts.push_back(part);
        return parts;
    };
    // Halfway, (3 ab + bc) / 2 along, the line has gone from a to b, back to a, and on
    // towards b again: only a to b is stroked.
    advance(GetParam().strokeSeconds / 2);
    double length = 0;
    for (const auto& part : strokedNow())
        length += std::hypot(part.back().x - part.front().x, part.back().y - part.front().y);
    EXPECT_NEAR(length, std::hypot(b.x - a.x, b.y - a.y), 1e-6);
    advance(GetParam().strokeSeconds / 2);
    EXPECT_EQ(strokedNow(), (std::vector<std::vector<CGPoint>>{{a, b}, {b, c}}));
}

TEST_P(HourlyChartViewTest, ClosingMidnightLiesAtTheLastTickPlusTheOffset) {
    auto view = chartWith(points({{"08-16 00", "50"}}));
    const auto context = drawn(*view);
    const double x = 280 + GetParam().dotX0 - 40;
    EXPECT_EQ(dotBoxes(context), (std::vector<CGRect>{CGRectMake(x - 4, 16, 8, 8)}));
    EXPECT_TRUE(shapes(*view).empty()); // one dot, no line
}

TEST_P(HourlyChartViewTest, NoDataShowsTheMarkerZeroLabelsAndNoPoints) {
    const std::vector<std::pair<const char*, chart::CoordinateItems>> cases = {
        {"absent", std::nullopt},
        {"empty", points({})},
        {"all zero", points({{"08-15 01", "0"}, {"08-15 02", "0"}})},
        {"not numbers", points({{"08-15 01", "-"}})},
    };
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        auto view = chartWith(items);
        const auto context = drawn(*view);
        ASSERT_EQ(context.strokes().size(), 11u);
        EXPECT_EQ(context.strokes()[5].color, UIColor::redColor());
        const auto labels = texts(context);
        ASSERT_EQ(labels.size(), 25u); // 7 hours, 7 dates, 11 values
        EXPECT_EQ(std::vector<std::string>(labels.begin() + 14, labels.end()),
                  std::vector<std::string>(11, GetParam().zeroLabel));
        EXPECT_TRUE(context.fills().empty());
        EXPECT_TRUE(view->layer()->sublayers().empty());
    }
}

TEST_P(HourlyChartViewTest, PointsOfOtherDaysOrFormsAreSkipped) {
    auto view = chartWith(points(
        {{"08-14 23", "5"}, {"08-16 01", "5"}, {std::nullopt, "5"}, {"", "5"}, {"08-15 7", "5"}}));
    const auto context = drawn(*view);
    EXPECT_EQ(context.strokes()[5].color, UIColor::grayColor()); // there is a maximum
    EXPECT_TRUE(context.fills().empty());
    EXPECT_TRUE(shapes(*view).empty());
}

TEST_P(HourlyChartViewTest, WithoutADateThePassOnlyRemovesTheLine) {
    auto view = chartWith(threeReadings());
    drawn(*view);
    ASSERT_EQ(shapes(*view).size(), 1u);
    view->setCurrTime(std::nullopt);
    const auto context = drawn(*view);
    EXPECT_TRUE(context.ops().empty());
    EXPECT_TRUE(view->layer()->sublayers().empty());
}

TEST_P(HourlyChartViewTest, RedrawWhileAnimatingStartsTheLineAgain) {
    auto view = chartWith(threeReadings());
    drawn(*view);
    const auto first = shapes(*view);
    advance(GetParam().strokeSeconds / 2);
    drawn(*view);
    const auto second = shapes(*view);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(first[0]->superlayer(), nullptr);
    EXPECT_EQ(second[0]->presentationStrokeEnd(), 0.0);
}

TEST_P(HourlyChartViewTest, SegmentsLieAboveTheViewsOwnDrawing) {
    auto view = chartWith(threeReadings());
    RecordingContext frame;
    view->layer()->renderInContext(frame);
    advance(GetParam().strokeSeconds);
    RecordingContext later;
    view->layer()->renderInContext(later);
    const auto strokes = later.strokes();
    ASSERT_FALSE(strokes.empty());
    const auto& last = strokes.back(); // the segment, after the grid
    EXPECT_EQ(last.color, chart::lineColor());
    EXPECT_EQ(last.lineWidth, 2.0);
    EXPECT_EQ(last.alpha, 1.0);
    EXPECT_EQ(frame.strokes().size(), 11u); // at its start the segment shows nothing
}

INSTANTIATE_TEST_SUITE_P(Views, HourlyChartViewTest, ::testing::ValuesIn(kViews),
                         [](const auto& view) { return std::string(view.param.name); });

using HourlyChartsTest = ChartFixture;

// Value labels of the share and heat views at the maxima their pages meet.
TEST_F(HourlyChartsTest, ShareAndHeatValueLabelsInTheirFormats) {
    XHShareChartView share(chartFrame());
    share.setCurrTime(at("2023-08-15 10"));
    share.setDay(1);
    share.setCoordinateItems(points({{"08-15 03", "0.25"}, {"08-15 04", "0.125"}}));
    auto labels = texts(drawn(share));
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 14, labels.end()),
              (std::vector<std::string>{"0.00", "2.50", "5.00", "7.50", "10.00", "12.50", "15.00",
                                        "17.50", "20.00", "22.50", "25.00"}));

    ChartView heat(chartFrame());
    heat.setCurrTime(at("2023-08-15 10"));
    heat.setDay(1);
    heat.setCoordinateItems(points({{"08-15 03", "3"}}));
    labels = texts(drawn(heat));
    EXPECT_EQ(labels[15], "0.3000");
    EXPECT_EQ(labels.back(), "3.0000");
}

TEST_F(HourlyChartsTest, ReadingViewClearsItsKeptMaximumAtEachPass) {
    XHReadingQuantityChartView view(chartFrame());
    view.setCurrTime(at("2023-08-15 10"));
    view.setDay(1);
    view.setCoordinateItems(points({{"08-15 01", "10"}, {"08-15 02", "20"}}));
    view.setMaxYvalue(1000); // kept from an earlier answer
    const auto context = drawn(view);
    EXPECT_EQ(view.maxYvalue(), 20);
    EXPECT_EQ(texts(context).back(), "20.0");
    EXPECT_EQ(context.fills()[1].path.boundingBox(), CGRectMake(78, 16, 8, 8));
    // Within a pass the kept value answers for any points.
    EXPECT_EQ(view.maxValueWithCoordinateItems(values({"99"})), 20);
}

TEST_F(HourlyChartsTest, ReadingViewDrawsTheWeekAsDayBars) {
    XHReadingQuantityChartView view(chartFrame());
    view.setCurrTime(at("2023-08-07 10"));
    view.setDay(8);
    view.setCoordinateItems(points({{"08-09", "47.000000"},
                                    {"08-10", "0.000000"},
                                    {"08-11", "12.000000"},
                                    {"08-12", "0.000000"},
                                    {"08-13", "0.000000"},
                                    {"08-14", "0.000000"},
                                    {"08-15", "30.000000"}}));
    EXPECT_EQ(view.xTextArr(),
              (std::vector<std::string>{"08-09 10", "08-10 10", "08-11 10", "08-12 10", "08-13 10",
                                        "08-14 10", "08-15 10"}));
    const auto context = drawn(view);
    EXPECT_EQ(texts(context), (std::vector<std::string>{
                                  "08-09", "08-10", "08-11", "08-12", "08-13", "08-14", "08-15",
                                  "0",     "5",     "10",    "15",    "20",    "25",    "30",
                                  "35",    "40",    "45",    "50",    "47",    "12",    "30"}));
    EXPECT_TRUE(context.fills().empty()); // no dots
    const auto bars = shapes(view);
    ASSERT_EQ(bars.size(), 7u);
    EXPECT_TRUE(near(bars[0]->path().boundingBox(), CGRectMake(45, 420 - 376, 10, 376)));
    EXPECT_EQ(bars[0]->fillColor(), chart::barColor());
}

} // namespace
