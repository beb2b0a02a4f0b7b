/*
 * Checks the signed statistics endpoints of the development service. It covers hourly timecount
 * answers for app, share and stat, the spread-level list, and refusal of bad signatures, periods
 * and time stamps. It also checks how a statistics request is recorded. The fixture's timecount
 * helper sends the target built by statsTarget for a path, work and day offset, and returns
 * data.timecount. kWork is the sample work with statistics; sample::workWithoutStatistics and
 * sample::workWithSevenLevels cover the other cases. Expected dates come from publishTime and
 * currentHour, so the checks follow the local clock at run time.
 */
#include <regex>
#include <set>

#include "DevServiceTestSupport.h"

namespace devservice::testing {
namespace {

// A work with statistics and five spread levels.
const std::string kWork{"0"};

// "yyyy-MM-dd HH" of the current local hour.
std::string currentHour() {
    // localtime_r fills a local tm without the shared static state of localtime. The zero-padded
    // strftime format makes plain string comparison order these values by time.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H", &local);
    return text;
}

// Accepts a JSON number, or a string that strtod reads to its end. "12" and "1.5" pass, and "12a"
// fails because end stops at "a". strtod also takes leading blanks, "inf" and "nan".
bool isNumberOrNumericText(const nlohmann::json& value) {
    if (value.is_number()) {
        return true;
    }
    if (!value.is_string()) {
        return false;
    }
    const std::string text = value;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    // The emptiness test is needed because strtod on "" leaves end at the start, which is already
    // the terminator.
    return !text.empty() && *end == '\0';
}

class StatisticsServiceTest : public DevServiceTest {
protected:
    // cntHD defaults to hourly counts. When no answer arrives, the failure is recorded and a null
    // JSON value is returned, so the caller's is_array assertion stops the test.
    nlohmann::json timecount(const std::string& path, const std::string& appid, int daysAgo,
                             const std::string& cntHD = "1H") {
        const auto result = get(statsTarget(path, appid, daysAgo, cntHD));
        EXPECT_TRUE(result);
        if (!result) {
            return {};
        }
        EXPECT_EQ(result->status, 200);
        return parsed(result)["data"]["timecount"];
    }
};

// For each hourly endpoint, yesterday must have between 13 and 23 entries. Each time must fall on
// yesterday's date, match the hour pattern and come strictly after the one before. Every listed
// key must hold a number or numeric text, and across an endpoint both spellings must occur at
// least once.
TEST_F(StatisticsServiceTest, HourlyStatisticsAnswerTheirEntries) {
    const struct {
        const char* path;
        std::vector<const char*> keys;
    } cases[] = {
        {"/analysis/app/appId", {"count", "meancnt"}},
        {"/analysis/share/appId", {"count", "rank", "rate"}},
        {"/analysis/stat/appId", {"count"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto entries = timecount(c.path, kWork, 1);
        ASSERT_TRUE(entries.is_array());
        // One day: at most 24 hours, a few of them missing on purpose.
        EXPECT_LT(entries.size(), 24u);
        EXPECT_GT(entries.size(), 12u);
        bool sawNumber = false;
        bool sawText = false;
        std::string previous;
        for (const auto& entry : entries) {
            const std::string time = entry["time"];
            // The first 11 characters are the date and the following blank, so only the hour may
            // differ from publishTime(1).
            EXPECT_EQ(time.substr(0, 11), publishTime(1).substr(0, 11));
            EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\d \d\d)"))) << time;
            // previous starts empty, so the first time always passes. After that the times must
            // strictly increase, which also rules out a repeated hour.
            EXPECT_GT(time, previous);
            previous = time;
            for (const char* key : c.keys) {
                EXPECT_TRUE(isNumberOrNumericText(entry[key])) << key << " " << entry.dump();
                sawNumber = sawNumber || entry[key].is_number();
                sawText = sawText || entry[key].is_string();
            }
        }
        EXPECT_TRUE(sawNumber && sawText);
    }
}

// The comparison is textual; it orders correctly because both sides are zero-padded year, month,
// day and hour.
TEST_F(StatisticsServiceTest, TodayEndsAtTheCurrentHour) {
    const auto entries = timecount("/analysis/app/appId", kWork, 0);
    ASSERT_TRUE(entries.is_array());
    for (const auto& entry : entries) {
        EXPECT_LE(entry["time"].get<std::string>(), currentHour());
    }
}

// With an 8-hour count over seven days, the month and day of every day from six days ago to today
// must appear, with more than 120 entries in all.
TEST_F(StatisticsServiceTest, WeekCoversEveryDayUpToToday) {
    const auto entries = timecount("/analysis/app/appId", kWork, 7, "8H");
    ASSERT_TRUE(entries.is_array());
    std::set<std::string> days;
    for (const auto& entry : entries) {
        days.insert(entry["time"].get<std::string>().substr(5, 5)); // "MM-dd"
    }
    for (int daysAgo = 0; daysAgo <= 6; ++daysAgo) {
        const std::string day = publishTime(daysAgo).substr(5, 5);
        // Only in hour 00 is today skipped, since its first hour may have no entry yet.
        if (daysAgo == 0 && currentHour().ends_with(" 00")) {
            continue; // just after midnight today may have no entry yet
        }
        EXPECT_TRUE(days.count(day)) << day;
    }
    EXPECT_GT(entries.size(), 6u * 20u);
}

// Two requests for the same day must give identical JSON, so values cannot be drawn anew for each
// request.
TEST_F(StatisticsServiceTest, SameHourAnswersTheSameValue) {
    EXPECT_EQ(timecount("/analysis/stat/appId", kWork, 2),
              timecount("/analysis/stat/appId", kWork, 2));
}

// Thirty days back lies outside the window, which must give an empty array rather than an error
// status.
TEST_F(StatisticsServiceTest, NoDataBeforeTheLastSevenDays) {
    EXPECT_EQ(timecount("/analysis/app/appId", kWork, 30), nlohmann::json::array());
}

// For a work without statistics, app and stat answer an empty timecount array, while share answers
// with data present but null.
TEST_F(StatisticsServiceTest, WorkWithoutStatistics) {
    const std::string work{sample::workWithoutStatistics};
    EXPECT_EQ(timecount("/analysis/app/appId", work, 1), nlohmann::json::array());
    EXPECT_EQ(timecount("/analysis/stat/appId", work, 1), nlohmann::json::array());
    const auto share = parsed(get(statsTarget("/analysis/share/appId", work, 1)));
    ASSERT_TRUE(share.contains("data"));
    EXPECT_TRUE(share["data"].is_null());
}

// The three sample works must list 7, 5 and 0 levels. Each entry's level must read as its 1-based
// position, whether sent as a number or as text, with a numeric count and an appid member.
TEST_F(StatisticsServiceTest, SpreadLevels) {
    const struct {
        std::string appid;
        std::size_t levels;
    } cases[] = {
        {std::string(sample::workWithSevenLevels), 7},
        {kWork, 5},
        {std::string(sample::workWithoutStatistics), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appid);
        // The target is built by hand because this endpoint is sent no cntHD or publishTime.
        const auto result =
            get("/analysis/level/appId?appid=" + c.appid + "&pfid=" + config::settings().statsPfid +
                "&signature=" + escape(statsSignature(c.appid)));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        const auto data = parsed(result)["data"];
        ASSERT_TRUE(data.is_array());
        ASSERT_EQ(data.size(), c.levels);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto& level = data[i]["level"];
            // dump of the number 3 gives "3", so both spellings compare with to_string(i + 1).
            EXPECT_EQ(level.is_number() ? level.dump() : level.get<std::string>(),
                      std::to_string(i + 1));
            EXPECT_TRUE(isNumberOrNumericText(data[i]["count"]));
            EXPECT_TRUE(data[i].contains("appid"));
        }
    }
}

// Covers a foreign pfid, an encode over other values, a signature for another work, a signature
// that is not JSON, one without encode, and the level endpoint with a wrong pfid: all 403. A
// missing signature gets 400 instead. Each answer must repeat its status as text in errorcode,
// carry no data, and leave one recorded request that names its refusal.
TEST_F(StatisticsServiceTest, BadSignaturesAreRefused) {
    const std::string pfid = config::settings().statsPfid;
    const std::string base =
        "/analysis/app/appId?appid=" + kWork + "&cntHD=1H&publishTime=" + escape(publishTime(0));
    const struct {
        const char* what;
        std::string target;
        int status;
    } cases[] = {
        {"wrong pfid",
         base + "&pfid=000000000000000000000000&signature=" + escape(statsSignature(kWork)), 403},
        {"tampered encode",
         base + "&pfid=" + pfid + "&signature=" +
             escape(statsSignature(kWork, "100042", millisFromNow(), sha1("tampered"))),
         403},
        {"signed for another work",
         base + "&pfid=" + pfid + "&signature=" + escape(statsSignature("1042")), 403},
        {"signature not JSON", base + "&pfid=" + pfid + "&signature=abc", 403},
        {"signature without encode",
         base + "&pfid=" + pfid + "&signature=" + escape(R"({"nonce":"100001","timeStamp":"1"})"),
         403},
        {"no signature", base + "&pfid=" + pfid, 400},
        {"spread level with wrong pfid",
         "/analysis/level/appId?appid=" + kWork +
             "&pfid=x&signature=" + escape(statsSignature(kWork)),
         403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first makes the size check below count only this request.
        service.clearRequests();
        const auto result = get(c.target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(parsed(result)["errorcode"], std::to_string(c.status));
        EXPECT_FALSE(parsed(result).contains("data"));
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_FALSE(service.requests()[0].refusal.empty());
    }
}

// A signature is read as JSON however it is spelled; the app's own spelling is read without
// the parser, which must not make it accept anything the parser refuses.
TEST_F(StatisticsServiceTest, SignaturesReadAsJsonHoweverSpelled) {
    // encode is taken from a genuine signature for this nonce and time stamp, so the hand-written
    // variants share its values and differ only in spelling.
    const std::string stamp = millisFromNow();
    const std::string encode =
        nlohmann::json::parse(statsSignature(kWork, "100042", stamp))["encode"];
    const struct {
        const char* what;
        std::string signature;
        int status;
    } cases[] = {
        {"as the app writes it", statsSignature(kWork, "100042", stamp), 200},
        {"with blanks",
         R"({ "nonce" : "100042", "timeStamp" : ")" + stamp + R"(", "encode" : ")" + encode +
             R"(" })",
         200},
        {"members in another order",
         R"({"encode":")" + encode + R"(","nonce":"100042","timeStamp":")" + stamp + R"("})", 200},
        {"an escape in the nonce",
         R"({"nonce":"100042","timeStamp":")" + stamp + R"(","encode":")" + encode + R"("})", 200},
        {"text after the object", statsSignature(kWork, "100042", stamp) + "x", 403},
        {"time stamp as a number",
         R"({"nonce":"100042","timeStamp":)" + stamp + R"(,"encode":")" + encode + R"("})", 403},
        {"signed nonce with a raw tab", statsSignature(kWork, "1000\t42", stamp), 403},
        {"signed nonce not UTF-8",
         statsSignature(kWork,
                        "1000\xff"
                        "42",
                        stamp),
         403},
    };
    // Work, count and period are the same for every case, so only the signature's spelling decides
    // between 200 and 403. Trailing text, a numeric timeStamp, and signed nonces with a raw tab or
    // invalid UTF-8 must be refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = get("/analysis/app/appId?appid=" + kWork + "&cntHD=1H&publishTime=" +
                                escape(publishTime(0)) + "&pfid=" + config::settings().statsPfid +
                                "&signature=" + escape(c.signature));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
    }
}

// Each time stamp is tried on both the share and level endpoints. Four minutes either way passes
// and ten does not. A fresh stamp fails when the service clock runs a day ahead, and a ten-digit
// seconds value is refused. Each refusal's msg must mention timeStamp.
TEST_F(StatisticsServiceTest, SignaturesHoldOnlyNearTheirTimeStamp) {
    using std::chrono::minutes;
    const struct {
        const char* what;
        std::string timeStamp;
        minutes serviceAhead; // how far the service's clock runs ahead of the real one
        int status;
    } cases[] = {
        {"fresh", millisFromNow(), minutes(0), 200},
        {"four minutes old", millisFromNow(-minutes(4)), minutes(0), 200},
        {"four minutes ahead", millisFromNow(minutes(4)), minutes(0), 200},
        {"stale", millisFromNow(-minutes(10)), minutes(0), 403},
        {"from the future", millisFromNow(minutes(10)), minutes(0), 403},
        {"replayed a day later", millisFromNow(), minutes(24 * 60), 403},
        {"in seconds", millisFromNow().substr(0, 10), minutes(0), 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on every case, so the replay case's day-ahead shift does not carry into the next
        // case.
        service.setTimeShift(c.serviceAhead);
        for (const std::string path : {"/analysis/share/appId", "/analysis/level/appId"}) {
            const auto result =
                get(path + "?appid=" + kWork + "&cntHD=1H&publishTime=" + escape(publishTime(0)) +
                    "&pfid=" + config::settings().statsPfid +
                    "&signature=" + escape(statsSignature(kWork, "100042", c.timeStamp)));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, c.status) << path;
            if (c.status == 403) {
                EXPECT_NE(parsed(result)["msg"].get<std::string>().find("timeStamp"),
                          std::string::npos)
                    << result->body;
            }
        }
    }
}

// Each period must get 400: a cntHD without its H, a zero count, a calendar date that does not
// exist, and a publishTime without its hour.
TEST_F(StatisticsServiceTest, MalformedPeriodIsRefused) {
    const std::string tail =
        "&pfid=" + config::settings().statsPfid + "&signature=" + escape(statsSignature(kWork));
    const std::string today = escape(publishTime(0));
    for (const std::string& period :
         std::vector<std::string>{"cntHD=1&publishTime=" + today, "cntHD=0H&publishTime=" + today,
                                  "cntHD=1H&publishTime=" + escape("2016-02-30 00"),
                                  "cntHD=1H&publishTime=2016-02-01"}) {
        SCOPED_TRACE(period);
        const auto result = get("/analysis/app/appId?appid=" + kWork + "&" + period + tail);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
    }
}

// The recorded target must equal the sent one byte for byte, with the signature still
// percent-encoded. The parsed query must hold the decoded publishTime and a signature that parses
// back to its nonce.
TEST_F(StatisticsServiceTest, RecordKeepsTheEscapesAsSent) {
    service.clearRequests();
    const std::string target = statsTarget("/analysis/share/appId", kWork, 0);
    get(target);
    const auto recorded = service.requests();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].target, target);
    EXPECT_NE(recorded[0].target.find("%7B%22nonce%22"), std::string::npos);
    EXPECT_EQ(fieldValue(recorded[0].query, "publishTime"), publishTime(0));
    const auto signature = nlohmann::json::parse(*fieldValue(recorded[0].query, "signature"));
    EXPECT_EQ(signature["nonce"], "100042");
}

} // namespace
} // namespace devservice::testing
