#include "StatisticsModelsFixture.h"

#include "devservice/Sample.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Log.h"
#include "service/XHVemaroApi.h"
#include "statistics/XHHeatProPagetionModel.h"
#include "statistics/XHReadingQuantityModel.h"
#include "statistics/XHShareRatioModel.h"
#include "statistics/XHSpreadLevelPropagetionModel.h"
#include "statistics/charts/ChartRules.h"
#include "statistics/charts/CoordinateItem.h"
#include "tests/service/TimeZone.h"
#include "tests/support/LoopbackServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using devservice::Failure;
using platform::NSDate;
using platform::NSError;
using Text = std::optional<std::string>;

namespace {

using Handler = void (*)(std::optional<nlohmann::json>, std::optional<NSError>,
                         std::optional<NSDate>, const CoordinateItemsCompletionHandle&);
using Request = void (*)(const std::string&, long, CoordinateItemsCompletionHandle);

// Bundles one model's entry points. The type field is the statistic number that rawAnswer passes
// to the service client, so that it fetches the same answer the model's own request gets.
struct Model {
    const char* name;
    int type;
    Request request;
    Handler handle;
};

const Model reading{"reading quantity", 0, &XHReadingQuantityModel::requestWithReadingQuantity,
                    &XHReadingQuantityModel::handleAnswer};
const Model share{"share ratio", 1, &XHShareRatioModel::requestWithshareRatio,
                  &XHShareRatioModel::handleAnswer};
const Model heat{"heat propagation", 2, &XHHeatProPagetionModel::requestWithHeatProPagetion,
                 &XHHeatProPagetionModel::handleAnswer};
const Model spread{"spread level", 3,
                   &XHSpreadLevelPropagetionModel::requestWithSpreadLevelPropagetion,
                   &XHSpreadLevelPropagetionModel::handleAnswer};
// Every test that says "each model" loops over this array, so a new model added here is covered by
// all of them at once.
const Model* const allModels[] = {&reading, &share, &heat, &spread};

using Point = std::pair<Text, Text>;

// Flattens the items into (x, y) text pairs so that whole answers compare with one equality. A
// missing list and an empty list both give an empty vector here, so tests that care about the
// difference check points.items before calling this.
std::vector<Point> pointsOf(const Points& points) {
    std::vector<Point> out;
    for (const auto& item : points.items.value_or(std::vector<std::shared_ptr<CoordinateItem>>{}))
        out.emplace_back(item->xValue(), item->yValue());
    return out;
}

// Feeds an answer body to a model's handler as the service client would hand it over;
// no body stands for an answer that was not JSON.
Points answer(const Model& model, std::optional<std::string> body, std::optional<NSDate> date) {
    // The handler always gets no error here, so only its answer-reading path is exercised. A body
    // that is present must be valid JSON, because nlohmann::json::parse throws on anything else.
    Points points;
    std::optional<nlohmann::json> json;
    if (body)
        json = nlohmann::json::parse(*body);
    model.handle(std::move(json), std::nullopt, date, points.recorder());
    return points;
}

// A fixed date handed to the handlers, so that tests can check it comes back unchanged.
const NSDate someDate(1457136000);

} // namespace

// The rules shown by these cases: leading whitespace is skipped, then an optional sign, digits, an
// optional fraction and an optional exponent are read, and anything after that is ignored.
// "12.5.3" gives 12.5 and "1,5" gives 1. An exponent with no digits is dropped, so "1e+" gives 1.
// Hex, inf and nan read as 0. Any result outside the finite double range, whether overflow or
// underflow, reads as 0. Mantissa and exponent are combined as a whole, so 10^20 times 10^-20
// gives exactly 1.
TEST(CoordinateNumber, ReadsTheLeadingDecimalNumber) {
    struct Case {
        Text text;
        double value;
    } cases[] = {
        {std::nullopt, 0},
        {"", 0},
        {"25", 25},
        {"0.125", 0.125},
        {"-3.5", -3.5},
        {"+2", 2},
        {" \t\n 7", 7},
        {"12abc", 12},
        {"12.5.3", 12.5},
        {"1,5", 1},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"1e", 1},
        {"1e+", 1},
        {"abc", 0},
        {".", 0},
        {"-", 0},
        {"- 1", 0},
        {"(null)", 0},
        {"0x1A", 0},
        {"inf", 0},
        {"nan", 0},
        // Beyond the range of a double: no finite value, so 0.
        {"1e999", 0},
        {"-1e999", 0},
        {"1e309", 0},
        {"1e308", 1e308},
        {"1e-999", 0},
        {"0.000001e-400", 0},
        {"100000000000000000000e-20", 1},
    };
    // The failure message shows the input text, or "(absent)" when there is none.
    for (const auto& c : cases)
        EXPECT_EQ(coordinateNumber(c.text), c.value) << c.text.value_or("(absent)");
}

// For the timed models, x is the time text without its leading year and dash, so the form
// yyyy-MM-dd HH becomes MM-dd HH. y is the number or string exactly as written, so 7.5 becomes
// "7.5". A null value gives no y. The share ratio reads rate rather than count, and a missing or
// null time gives an empty x. The spread level has no date and reads level as x and count as y.
// Duplicate hours are kept, and unknown keys are ignored.
TEST(StatisticsAnswers, EntriesBecomePointsInAnswerOrder) {
    struct Case {
        const Model* model;
        std::optional<NSDate> date;
        const char* body;
        std::vector<Point> points;
    } cases[] = {
        {&reading,
         someDate,
         R"({"data":{"timecount":[
              {"time":"2016-03-05 07","count":25,"meancnt":3},
              {"time":"2016-03-05 08","count":"25","other":[1]},
              {"time":"2016-03-05 08","count":7.5}]}})",
         {{"03-05 07", "25"}, {"03-05 08", "25"}, {"03-05 08", "7.5"}}},
        {&heat,
         someDate,
         R"({"data":{"timecount":[
              {"time":"2016-12-31 23","count":0.0123},
              {"time":"2016-12-31 22","count":"1.5"},
              {"time":"2016-12-31 21","count":null}]}})",
         {{"12-31 23", "0.0123"}, {"12-31 22", "1.5"}, {"12-31 21", std::nullopt}}},
        {&share,
         someDate,
         R"({"data":{"timecount":[
              {"time":"2016-03-05 07","count":3,"rank":"9","rate":0.125},
              {"time":"2016-03-05 08","rate":"0.5"},
              {"time":null,"rate":0.25},
              {"rate":1},
              {"time":"2016-03-05 09","rate":null}]}})",
         {{"03-05 07", "0.125"},
          {"03-05 08", "0.5"},
          {"", "0.25"},
          {"", "1"},
          {"03-05 09", std::nullopt}}},
        {&spread,
         std::nullopt,
         R"({"data":[
              {"appid":"2077","level":3,"count":"35"},
              {"appid":2077,"level":"1","count":310},
              {"count":5}]})",
         {{"3", "35"}, {"1", "310"}, {std::nullopt, "5"}}},
    };
    for (const auto& c : cases) {
        const Points points = answer(*c.model, c.body, c.date);
        EXPECT_EQ(points.calls, 1) << c.model->name;
        EXPECT_FALSE(points.error) << c.model->name;
        EXPECT_EQ(points.date, c.date) << c.model->name;
        ASSERT_TRUE(points.items) << c.model->name;
        EXPECT_EQ(pointsOf(points), c.points) << c.model->name;
    }
}

// Unlike the heat case, where a null count gives no y at all, a missing reading count still yields
// a y text, and that text reads as 0.
TEST(StatisticsAnswers, AReadingEntryWithoutCountStillGivesAValueThatReadsAsZero) {
    const Points points =
        answer(reading, R"({"data":{"timecount":[{"time":"2016-03-05 07"}]}})", someDate);
    ASSERT_TRUE(points.items);
    ASSERT_EQ(points.items->size(), 1u);
    const auto& item = points.items->front();
    EXPECT_EQ(item->xValue(), "03-05 07");
    ASSERT_TRUE(item->yValue());
    EXPECT_EQ(coordinateNumber(item->yValue()), 0);
}

// EmptyList means a present but empty list; NoItems means the completion got no list at all. Only
// the share ratio gives NoItems, and it does so for a body that is not JSON, for missing or
// non-object data, and for a timecount that is not a list. For the other models, a single entry
// that is not an object (a string, a number, null or a list) throws away the whole list rather
// than being skipped.
TEST(StatisticsAnswers, AnswersWithoutUsableDataGiveNoPointsAndNoError) {
    enum class Expect { EmptyList, NoItems };
    struct Case {
        const Model* model;
        std::optional<const char*> body;
        Expect expect;
    } cases[] = {
        {&reading, std::nullopt, Expect::EmptyList},
        {&reading, R"({"data":{"timecount":[]}})", Expect::EmptyList},
        {&reading, R"({})", Expect::EmptyList},
        {&reading, R"({"data":null})", Expect::EmptyList},
        {&reading, R"({"data":"none"})", Expect::EmptyList},
        {&reading, R"({"data":{"timecount":{"time":"2016-03-05 07","count":1}}})",
         Expect::EmptyList},
        {&reading, R"({"data":{"timecount":[{"time":"2016-03-05 07","count":1},"x",3]}})",
         Expect::EmptyList},
        {&reading, R"([{"time":"2016-03-05 07","count":1}])", Expect::EmptyList},
        {&reading, R"({"errorcode":"500","msg":"internal server error"})", Expect::EmptyList},
        {&heat, std::nullopt, Expect::EmptyList},
        {&heat, R"({"data":{"timecount":[]}})", Expect::EmptyList},
        {&heat, R"({"data":[{"time":"2016-03-05 07","count":1}]})", Expect::EmptyList},
        {&heat, R"({"data":{"timecount":[null]}})", Expect::EmptyList},
        {&share, std::nullopt, Expect::NoItems},
        {&share, R"({"data":null})", Expect::NoItems},
        {&share, R"({})", Expect::NoItems},
        {&share, R"({"data":"none"})", Expect::NoItems},
        {&share, R"({"data":{}})", Expect::NoItems},
        {&share, R"({"data":{"timecount":"x"}})", Expect::NoItems},
        {&share, R"({"data":{"timecount":[{"time":"2016-03-05 07","rate":1},[]]}})",
         Expect::NoItems},
        {&share, R"({"data":{"timecount":[]}})", Expect::EmptyList},
        {&spread, std::nullopt, Expect::EmptyList},
        {&spread, R"({"data":[]})", Expect::EmptyList},
        {&spread, R"({"data":null})", Expect::EmptyList},
        {&spread, R"({"data":"x"})", Expect::EmptyList},
        {&spread, R"({"data":{"timecount":[{"level":1,"count":2}]}})", Expect::EmptyList},
        {&spread, R"({"data":[{"level":1,"count":2},7]})", Expect::EmptyList},
    };
    for (const auto& c : cases) {
        // Names the model and the body, or "(not JSON)" when there is no body, so a failing case
        // can be found.
        const std::string label = std::string(c.model->name) + " " + c.body.value_or("(not JSON)");
        const Points points = answer(*c.model, c.body, someDate);
        EXPECT_EQ(points.calls, 1) << label;
        EXPECT_FALSE(points.error) << label;
        EXPECT_EQ(points.date, someDate) << label;
        // An empty timecount list is the one share case that yields EmptyList rather than NoItems.
        if (c.expect == Expect::NoItems) {
            EXPECT_FALSE(points.items) << label;
        } else {
            ASSERT_TRUE(points.items) << label;
            EXPECT_TRUE(points.items->empty()) << label;
        }
    }
}

// A quoted "1e309" reads as 0 through coordinateNumber. A quoted "1e39" is a finite double but
// lies above the float maximum of about 3.4e38, so chart::floatValue gives 0 for it too. Either
// way the second point's 4 stays the chart maximum, and no axis label spells out inf or nan.
TEST(StatisticsAnswers, ValuesBeyondRangeReadAsZeroSoTheChartsStayDrawable) {
    struct Case {
        const char* value; // as written in the answer
        double number;     // coordinateNumber of the point's value
    } cases[] = {
        {R"("1e309")", 0}, {R"("-1e999")", 0}, {R"("1e39")", 1e39},
        {"1e39", 1e39},    {"1e309", 0}, // a JSON number beyond range: the answer is no JSON text
                                         // at all
    };
    // The timed body carries the value under both count and rate, so the share ratio (which reads
    // rate) and the others (which read count) all meet the same value.
    for (const Model* model : allModels) {
        for (const auto& c : cases) {
            const std::string v = c.value;
            const std::string body =
                model == &spread
                    ? R"({"data":[{"level":1,"count":)" + v + R"(},{"level":2,"count":4}]})"
                    : R"({"data":{"timecount":[{"time":"2016-03-05 07","count":)" + v +
                          R"(,"rate":)" + v + R"(},{"time":"2016-03-05 08","count":4,"rate":4}]}})";
            SCOPED_TRACE(std::string(model->name) + " " + body);
            Points points;
            // JSONSerialization is used instead of nlohmann::json::parse, because the bare 1e309
            // body is not JSON text and must reach the handler as no body rather than throw.
            model->handle(platform::JSONSerialization::JSONObjectWithData(body), std::nullopt,
                          someDate, points.recorder());
            EXPECT_EQ(points.calls, 1);
            EXPECT_FALSE(points.error);
            // Skips the unparseable body, which gives no list or an empty list depending on the
            // model.
            if (!points.items || points.items->empty())
                continue;
            ASSERT_EQ(points.items->size(), 2u);
            const auto& value = points.items->front()->yValue();
            EXPECT_EQ(coordinateNumber(value), c.number);
            EXPECT_EQ(chart::floatValue(value), 0.0f);
            // The maximum must be the ordinary second point's 4; the out-of-range first value
            // counts as 0.
            const double maximum = chart::maximum(points.items);
            EXPECT_EQ(maximum, 4);
            for (auto format : {chart::ValueFormat::OneDecimal, chart::ValueFormat::Whole,
                                chart::ValueFormat::Percent})
                for (const auto& label : chart::valueLabelTexts(format, maximum))
                    EXPECT_EQ(label.find_first_of("inINaA"), std::string::npos) << label;
        }
    }
}

// The body holds a usable entry, yet every model hands over only the error, with no items. The
// date is still passed through unchanged.
TEST(StatisticsAnswers, AnErrorWinsOverAnyBody) {
    const std::string body = R"({"data":{"timecount":[{"time":"2016-03-05 07","count":1}]}})";
    const NSError failure{platform::NSURLErrorDomain, platform::NSURLErrorTimedOut, "timed out"};
    for (const Model* model : allModels) {
        Points points;
        model->handle(nlohmann::json::parse(body), failure, someDate, points.recorder());
        EXPECT_EQ(points.calls, 1) << model->name;
        EXPECT_FALSE(points.items) << model->name;
        ASSERT_TRUE(points.error) << model->name;
        EXPECT_EQ(points.error->code, platform::NSURLErrorTimedOut) << model->name;
        EXPECT_EQ(points.date, someDate) << model->name;
    }
}

// The reading quantity logs each entry's value as a number with six decimals, and an entry without
// a count logs as 0. The share ratio and heat models log nothing for the same body.
TEST(StatisticsAnswers, OnlyTheReadingQuantityLogsEachValue) {
    std::vector<std::string> lines;
    auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const std::string body = R"({"data":{"timecount":[
        {"time":"2016-03-05 07","count":25,"rate":25},
        {"time":"2016-03-05 08","count":"7.5","rate":"7.5"},
        {"time":"2016-03-05 09"}]}})";
    answer(share, body, someDate);
    answer(heat, body, someDate);
    EXPECT_TRUE(lines.empty());
    answer(reading, body, someDate);
    // The sink captures lines by reference, so it is put back before the check; left installed, it
    // would point at a destroyed vector once the test returns.
    platform::setLogSink(std::move(previous));
    EXPECT_EQ(lines, (std::vector<std::string>{"25.000000", "7.500000", "0.000000"}));
}

// The dict constructors turn numbers into their text and keep strings as they are. A null value
// becomes no value, and the share ratio's missing time becomes an empty string. Time text is
// stored as given, with no trimming, and unknown keys are ignored.
TEST(StatisticsModels, DictConstructorsFillTheFieldsByKey) {
    const auto readingModel = XHReadingQuantityModel::readingQuantityWithDict(
        nlohmann::json::parse(R"({"count":25,"meancnt":"15","time":"03-05 07","rate":1})"));
    EXPECT_EQ(readingModel->count(), "25");
    EXPECT_EQ(readingModel->meancnt(), "15");
    EXPECT_EQ(readingModel->time(), "03-05 07");

    const auto heatModel = XHHeatProPagetionModel::hearProPagetionWithDict(
        nlohmann::json::parse(R"({"count":null,"time":"03-05 07","meancnt":1})"));
    EXPECT_EQ(heatModel->count(), std::nullopt);
    EXPECT_EQ(heatModel->time(), "03-05 07");

    const auto shareModel = XHShareRatioModel::shareRatioWithDict(
        nlohmann::json::parse(R"({"count":"4","rank":12,"rate":0.125})"));
    EXPECT_EQ(shareModel->count(), "4");
    EXPECT_EQ(shareModel->rank(), "12");
    EXPECT_EQ(shareModel->rate(), "0.125");
    EXPECT_EQ(shareModel->time(), "");

    const auto spreadModel = XHSpreadLevelPropagetionModel::spreadLevelPropagetionWithDict(
        nlohmann::json::parse(R"({"appid":2077,"level":"2","count":152,"time":"x"})"));
    EXPECT_EQ(spreadModel->appid(), "2077");
    EXPECT_EQ(spreadModel->level(), "2");
    EXPECT_EQ(spreadModel->count(), "152");
}

class StatisticsModelsTest : public StatisticsModelsFixture {
protected:
    // Returns after the first completion call. settle() then runs before the result is handed
    // back, so that the calls == 1 checks would also catch a second completion queued behind the
    // first.
    Points request(const Model& model, const std::string& id, long time) {
        Points points;
        model.request(id, time, points.recorder());
        waitFor([&] { return points.calls > 0; });
        settle();
        return points;
    }

    // The body that the service client hands over for the same request, to compare with.
    nlohmann::json rawAnswer(const Model& model, const std::string& id, long time) {
        std::optional<nlohmann::json> body;
        bool done = false;
        // The callback ignores the error and the date, and a missing body comes back as JSON null.
        XHVemaroApi::apiRequestDataWithNameId(id, time, model.type, [&](auto json, auto, auto) {
            body = std::move(json);
            done = true;
        });
        waitFor([&] { return done; });
        return body.value_or(nullptr);
    }
};

TEST_F(StatisticsModelsTest, HourlyPointsFollowTheServiceAnswer) {
    // A known day in a known zone: the stand-in's sample hours of it are fixed.
    ScopedTimeZone zone("Asia/Shanghai");
    const platform::NSDateFormatter format("yyyy-MM-dd HH:mm:ss");
    platform::RunLoop::main().useManualClock(
        format.dateFromString("2026-12-14 09:30:00")->timeIntervalSince1970());
    service_.setTimeShift(std::chrono::seconds(
        static_cast<long long>(platform::RunLoop::main().now()) - std::time(nullptr)));

    // The hours the service has for work 2077 on 12-13 (03, 09, 15 and 19 are missing),
    // and each statistic's value of them as the service writes it, number or text.
    const char* const hours[] = {"00", "01", "02", "04", "05", "06", "07", "08", "10", "11",
                                 "12", "13", "14", "16", "17", "18", "20", "21", "22", "23"};
    // The values are the service's own text, so "0.250" and "0.25" both survive; the models do not
    // reparse them into numbers.
    const struct {
        const Model* model;
        std::vector<const char*> values;
    } cases[] = {
        {&reading, {"31", "16", "7",   "4",  "11", "29",  "62",  "98",  "93", "140",
                    "82", "89", "110", "49", "69", "114", "121", "125", "71", "46"}},
        {&share, {"0.226", "0.250", "0.143", "0.25",  "0.273", "0.207", "0.274",
                  "0.082", "0.28",  "0.236", "0.146", "0.180", "0.127", "0.184",
                  "0.304", "0.096", "0.19",  "0.152", "0.169", "0.196"}},
        {&heat, {"0.2978", "0.2792", "0.0725", "0.0519", "0.1696", "0.1846", "0.9278",
                 "0.6526", "0.8732", "2.2775", "0.8229", "0.8698", "1.4042", "0.4889",
                 "0.6712", "1.6469", "1.8541", "1.8537", "1.2654", "0.5930"}},
    };
    const std::string id(devservice::sample::workWithSevenLevels);
    for (const auto& c : cases) {
        std::vector<Point> expected;
        // The 20 values of each case pair with the 20 hours by index, and each x takes the form
        // MM-dd HH for the day before the clock's date.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            expected.emplace_back(std::string("12-13 ") + hours[i], c.values[i]);
        // A time argument of 1 gives a date one day before the manual clock, at the same time of
        // day, as the check below shows.
        const Points points = request(*c.model, id, 1);
        EXPECT_EQ(points.calls, 1) << c.model->name;
        EXPECT_FALSE(points.error) << c.model->name;
        ASSERT_TRUE(points.date) << c.model->name;
        EXPECT_EQ(format.stringFromDate(*points.date), "2026-12-13 09:30:00") << c.model->name;
        EXPECT_EQ(pointsOf(points), expected) << c.model->name;
    }
}

// The expected points are built from the raw answer in its own order, so the check covers only the
// conversion. The level list then pins that the seven-level sample arrives sorted from 1 to 7.
TEST_F(StatisticsModelsTest, SpreadLevelPointsFollowTheServiceAnswerWithoutADate) {
    const std::string id(devservice::sample::workWithSevenLevels);
    const Points points = request(spread, id, 8);
    EXPECT_EQ(points.calls, 1);
    EXPECT_FALSE(points.error);
    EXPECT_FALSE(points.date);

    std::vector<Point> expected;
    const nlohmann::json raw = rawAnswer(spread, id, 8);
    for (const auto& entry : raw["data"])
        expected.emplace_back(platform::jsonText(entry, "level"),
                              platform::jsonText(entry, "count"));
    EXPECT_EQ(pointsOf(points), expected);
    std::vector<Text> levels;
    for (const auto& [x, y] : pointsOf(points))
        levels.push_back(x);
    EXPECT_EQ(levels, (std::vector<Text>{"1", "2", "3", "4", "5", "6", "7"}));
}

// With no statistics for the work, the share ratio gives no list while the others give empty
// lists. A time argument of 0 yields the fixture's present as the date, except for the spread
// level, which has none.
TEST_F(StatisticsModelsTest, AWorkWithoutStatistics) {
    const std::string id(devservice::sample::workWithoutStatistics);
    const NSDate today = now_;
    struct Case {
        const Model* model;
        bool items;
        std::optional<NSDate> date;
    } cases[] = {
        {&reading, true, today}, {&share, false, today}, {&heat, true, today}, {&spread, true, {}}};
    for (const auto& c : cases) {
        const Points points = request(*c.model, id, 0);
        EXPECT_EQ(points.calls, 1) << c.model->name;
        EXPECT_FALSE(points.error) << c.model->name;
        EXPECT_EQ(points.date, c.date) << c.model->name;
        ASSERT_EQ(points.items.has_value(), c.items) << c.model->name;
        if (points.items) {
            EXPECT_TRUE(points.items->empty()) << c.model->name;
        }
    }
}

// A closed connection gives an error and no items. Non-JSON and server-error bodies give no error,
// with an empty list for every model except the share ratio. The date follows only the time
// argument: 3 gives three days before now for every timed model, whatever the failure.
TEST_F(StatisticsModelsTest, FailedRequestsAndAnswersOfOtherShapes) {
    struct Case {
        Failure failure;
        bool error;
    } cases[] = {
        {Failure::CloseWithoutAnswer, true},
        {Failure::NotJson, false},
        {Failure::ServerErrorJson, false},
    };
    const NSDate threeDaysAgo = platform::dateByAddingDays(now_, -3);
    for (const auto& c : cases) {
        service_.setFailure(c.failure);
        for (const Model* model : allModels) {
            const std::string label =
                std::string(model->name) + " " + std::to_string(static_cast<int>(c.failure));
            const Points points = request(*model, "0", 3);
            EXPECT_EQ(points.calls, 1) << label;
            EXPECT_EQ(points.error.has_value(), c.error) << label;
            EXPECT_EQ(points.date, model == &spread ? std::nullopt : std::optional(threeDaysAgo))
                << label;
            // A failed request has no items; an answer without data has an empty list,
            // except for the share ratio, whose missing data means no items.
            const bool items = !c.error && model != &share;
            ASSERT_EQ(points.items.has_value(), items) << label;
            if (points.items) {
                EXPECT_TRUE(points.items->empty()) << label;
            }
        }
    }
}

// Sets the limit to 50 entries. Fifty entries give 50 points and 50 log lines of "3.000000".
// Fifty-one give an empty list and no log line at all, which shows the limit is checked before any
// value is logged.
TEST_F(StatisticsModelsTest, AnAnswerWithMoreEntriesThanAllowedGivesNoPointsAndWritesNoLog) {
    settings_.app().maxStatisticsEntries = 50;
    testsupport::RecordingServer server;
    // Points the statistics requests at the recording server, so that its answer body is the one
    // the model reads.
    config::settings().statsBaseUrl = server.baseUrl();
    struct Case {
        int entries;
        std::size_t points;
    } cases[] = {{50, 50}, {51, 0}};
    for (const auto& c : cases) {
        std::string body = R"({"data":{"timecount":[)";
        for (int i = 0; i < c.entries; ++i)
            body += std::string(i ? "," : "") + R"({"time":"2016-03-05 07","count":3})";
        server.answer(body + "]}}");
        std::vector<std::string> lines;
        auto previous =
            platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
        const Points points = request(reading, "1042", 0);
        platform::setLogSink(std::move(previous));

        EXPECT_EQ(points.calls, 1) << c.entries;
        EXPECT_FALSE(points.error) << c.entries;
        ASSERT_TRUE(points.items) << c.entries;
        EXPECT_EQ(points.items->size(), c.points) << c.entries;
        EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "3.000000")),
                  c.points)
            << c.entries;
    }
}

// With the web state's type set to 1, each completion runs inside the request call itself, with an
// error and the same date as a real request would get. No request reaches the service, and
// settle() then shows that the completion is not called a second time.
TEST_F(StatisticsModelsTest, WithoutNetworkEachModelAnswersAtOnceWithAnError) {
    HHWebState::webState().setType(1);
    const NSDate threeDaysAgo = platform::dateByAddingDays(now_, -3);
    for (const Model* model : allModels) {
        Points points;
        model->request("0", 3, points.recorder());
        EXPECT_EQ(points.calls, 1) << model->name << " inside the call";
        EXPECT_FALSE(points.items) << model->name;
        EXPECT_TRUE(points.error) << model->name;
        EXPECT_EQ(points.date, model == &spread ? std::nullopt : std::optional(threeDaysAgo))
            << model->name;
        settle();
        EXPECT_EQ(points.calls, 1) << model->name;
    }
    EXPECT_TRUE(service_.requests().empty());
}
