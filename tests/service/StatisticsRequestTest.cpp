/*
 * Tests the client's statistics request against the local service, with the main loop on a manual
 * clock fixed in the Shanghai zone, so periods, start dates and signed time stamps are
 * predictable. Fixture tests send each request through requestStatistics. They then read what the
 * service recorded about the last request: its path, its query fields in order, its status and its
 * refusal text. Free-standing tests call the request object's address builder, the escaper and the
 * signature directly on a manual clock, and put the real clock back at their end. Covered: period
 * and start date per time choice, path per type, escaping, signing, the offline path, and transfer
 * and body failures.
 */
#include "ServiceFixture.h"
#include "StatisticsCall.h"
#include "TimeZone.h"

#include "platform/foundation/NSDate.h"
#include "service/HHAlertLable.h"
#include "service/XHAlgorithm.h"
#include "service/XHVemaroApi.h"

#include <set>

using devservice::Failure;
using devservice::RecordedRequest;
using platform::NSDate;
using platform::NSDateFormatter;

namespace {

// Formats in the process time zone, so the fixture's zone decides the text; "(none)" lets a
// missing date be compared as text.
std::string local(const std::optional<NSDate>& date) {
    return date ? NSDateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(*date) : "(none)";
}

// Keeps the field names in the order they were sent, so order is part of every comparison that
// uses it.
std::vector<std::string> names(const devservice::Fields& fields) {
    std::vector<std::string> out;
    for (const auto& field : fields)
        out.push_back(field.first);
    return out;
}

class StatisticsRequestTest : public ServiceFixture {
protected:
    // The base setup must run first: it starts the service whose time shift is set below.
    void SetUp() override {
        ServiceFixture::SetUp();
        // 2026-12-14 09:30:00 in Shanghai.
        platform::RunLoop::main().useManualClock(NSDateFormatter("yyyy-MM-dd HH:mm:ss")
                                                     .dateFromString("2026-12-14 09:30:00")
                                                     ->timeIntervalSince1970());
        // The service checks signed time stamps against its own clock: it runs on the test's.
        service_.setTimeShift(std::chrono::seconds(
            static_cast<long long>(platform::RunLoop::main().now()) - std::time(nullptr)));
    }

    static StatisticsAnswer request(const std::string& id, long time, int type) {
        return requestStatistics(id, time, type);
    }

    // Expects at least one recorded request; when there is none it returns an empty record, so the
    // checks that follow fail instead of reading past the end.
    RecordedRequest lastRequest() {
        auto all = service_.requests();
        EXPECT_FALSE(all.empty());
        return all.empty() ? RecordedRequest{} : all.back();
    }

    // Built with the fixture, before SetUp runs, so the clock time parsed there is read as
    // Shanghai time.
    ScopedTimeZone zone_{"Asia/Shanghai"};
};

// Each time value picks a period and a start. Values 0 and 3 give 1H, and 8 gives 8H. For 8, on
// the clock's day D at 09:30, publishTime names day D−7 at hour 00, while the completion gets D−8
// at 09:30. For 3, both are D−3.
TEST_F(StatisticsRequestTest, EachTimeChoiceAsksForItsPeriodAndHandsBackItsStartDate) {
    struct Case {
        long time;
        const char* cntHD;
        const char* publishTime;
        const char* date;
    } cases[] = {
        {0, "1H", "2026-12-14 00", "2026-12-14 09:30:00"},
        {3, "1H", "2026-12-11 00", "2026-12-11 09:30:00"},
        {8, "8H", "2026-12-07 00", "2026-12-06 09:30:00"},
    };
    for (const auto& c : cases) {
        auto answer = request("1042", c.time, 0);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.error) << c.time;
        // An ASSERT ends the whole test, not just this case, since reading fields of a missing
        // JSON would mean nothing.
        ASSERT_TRUE(answer.json) << c.time;
        EXPECT_TRUE((*answer.json)["data"]["timecount"].is_array()) << c.time;
        EXPECT_EQ(local(answer.date), c.date) << c.time;

        auto sent = lastRequest();
        EXPECT_EQ(sent.path, "/analysis/app/appId");
        // The order is part of the check: appid first and signature last.
        EXPECT_EQ(names(sent.query),
                  (std::vector<std::string>{"appid", "cntHD", "publishTime", "pfid", "signature"}));
        EXPECT_EQ(devservice::fieldValue(sent.query, "appid"), "1042");
        EXPECT_EQ(devservice::fieldValue(sent.query, "cntHD"), c.cntHD);
        EXPECT_EQ(devservice::fieldValue(sent.query, "publishTime"), c.publishTime);
        EXPECT_EQ(devservice::fieldValue(sent.query, "pfid"), config::settings().statsPfid);
        // The refusal text is printed only when the service did not answer 200.
        EXPECT_EQ(sent.status, 200) << sent.refusal;
    }
}

// Types 0 to 2 are dated requests that carry the period fields. Type 3 goes to its own path with
// only appid, pfid and signature, and hands back no date.
TEST_F(StatisticsRequestTest, EachTypeGoesToItsOwnPath) {
    struct Case {
        int type;
        const char* path;
        bool dated;
    } cases[] = {
        {0, "/analysis/app/appId", true},
        {1, "/analysis/share/appId", true},
        {2, "/analysis/stat/appId", true},
        {3, "/analysis/level/appId", false},
    };
    for (const auto& c : cases) {
        auto answer = request("0", 0, c.type);
        EXPECT_FALSE(answer.error);
        EXPECT_TRUE(answer.json);
        EXPECT_EQ(answer.date.has_value(), c.dated) << c.type;
        auto sent = lastRequest();
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.status, 200) << c.type << " " << sent.refusal;
        if (!c.dated) {
            EXPECT_EQ(names(sent.query), (std::vector<std::string>{"appid", "pfid", "signature"}));
        }
    }
}

// Counts are checked only after settle(), which runs the main loop until idle, so a completion
// posted later would still be counted.
TEST_F(StatisticsRequestTest, TypesOutsideTheFourSendNothingAndNeverAnswer) {
    for (int type : {4, -1}) {
        int calls = 0;
        XHVemaroApi::apiRequestDataWithNameId("0", 0, type, [&](auto, auto, auto) { ++calls; });
        settle();
        EXPECT_EQ(calls, 0) << type;
    }
    // Checked once after both types: neither may have reached the service.
    EXPECT_TRUE(service_.requests().empty());
}

// Escaping can only be seen in the raw target. The space in publishTime becomes %20, and the
// braces and quotes of the signature JSON are escaped, while its colons and commas stay as they
// are.
TEST_F(StatisticsRequestTest, TheAddressIsEscapedExceptForColonsCommasAndPercents) {
    request("0", 0, 1);
    const std::string target = lastRequest().target;
    EXPECT_NE(target.find("publishTime=2026-12-14%2000&"), std::string::npos) << target;
    EXPECT_NE(target.find("signature=%7B%22nonce%22:%22"), std::string::npos) << target;
    EXPECT_NE(target.find("%22,%22timeStamp%22:%22"), std::string::npos) << target;
    EXPECT_NE(target.find("%22,%22encode%22:%22"), std::string::npos) << target;
    // The address ends with the closing quote and brace of the signature, so the signature is the
    // last field.
    EXPECT_EQ(target.substr(target.size() - 6), "%22%7D");
}

// The id holds &, =, a space, # and %. Each must be escaped so the service still sees five fields
// and gets the id back whole.
TEST_F(StatisticsRequestTest, AWorkIdCannotAddOrChangeFieldsOfTheAddress) {
    const std::string id = "0&pfid=evil&x=1 #%";
    auto answer = request(id, 0, 0);
    auto sent = lastRequest();
    EXPECT_EQ(names(sent.query),
              (std::vector<std::string>{"appid", "cntHD", "publishTime", "pfid", "signature"}));
    EXPECT_EQ(devservice::fieldValue(sent.query, "appid"), id);
    EXPECT_EQ(devservice::fieldValue(sent.query, "pfid"), config::settings().statsPfid);
    // Signed over the id as given, so the service accepts it.
    EXPECT_NE(sent.status, 403) << sent.refusal;
}

// Any constant other than the one the service holds gives an encode it cannot match.
TEST_F(StatisticsRequestTest, ATamperedSignatureIsRefusedByTheService) {
    config::settings().statsSigningConstant = "someotherconstan";
    request("0", 0, 0);
    EXPECT_EQ(lastRequest().status, 403);
    EXPECT_FALSE(lastRequest().refusal.empty());
}

// Web state type 1 is the no-network case here. For each type the completion must run inside the
// call itself, with an error of code 0 and an empty domain, and the toast must appear only after
// the completion returns.
TEST_F(StatisticsRequestTest, WithoutNetworkTheCompletionRunsAtOnceThenTheToastShows) {
    HHWebState::webState().setType(1);
    for (int type : {0, 3}) {
        // A fresh window per type, so the toast from the first pass cannot be found in the second.
        window_ = std::make_shared<platform::UIWindow>();
        window_->makeKeyAndVisible();
        StatisticsAnswer answer;
        bool toastShownBefore = true;
        XHVemaroApi::apiRequestDataWithNameId("0", 3, type, [&](auto json, auto error, auto date) {
            ++answer.calls;
            answer.json = std::move(json);
            answer.error = std::move(error);
            answer.date = date;
            // Records whether the toast was already showing while the completion ran.
            toastShownBefore = toastText() == "网络异常,请检查网络";
        });
        EXPECT_EQ(answer.calls, 1) << "inside the call";
        EXPECT_FALSE(answer.json);
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->code, 0);
        EXPECT_TRUE(answer.error->domain.empty());
        // Even offline, time 3 still gives type 0 a start date three days back; type 3 has none.
        EXPECT_EQ(local(answer.date), type == 0 ? "2026-12-11 09:30:00" : "(none)");
        EXPECT_FALSE(toastShownBefore);
        EXPECT_EQ(toastText(), "网络异常,请检查网络");
    }
    // After both types the loop is run idle to show that nothing was sent later.
    settle();
    EXPECT_TRUE(service_.requests().empty());
}

TEST_F(StatisticsRequestTest, FailuresOfTheTransferAndOfTheBody) {
    // A 0.3 s timeout against a 1.5 s delay, so the Delay case times out and ends with an error.
    config::settings().requestTimeout = 0.3;
    service_.setDelay(std::chrono::milliseconds(1500));
    // A server error with a JSON body still reaches the completion as JSON. A non-JSON body gives
    // neither JSON nor an error. Only the transfer failures, and a body over the platform limit,
    // give an error.
    struct Case {
        Failure failure;
        bool json;
        bool error;
    } cases[] = {
        {Failure::Delay, false, true},
        {Failure::CloseWithoutAnswer, false, true},
        {Failure::ServerErrorJson, true, false},
        {Failure::ServerErrorNotJson, false, false},
        {Failure::NotJson, false, false},
        {Failure::LargeBody, false, true}, // beyond the body limit
    };
    // A 16 KiB limit; the 64 KiB large body is four times over it. Unlike an answer over the
    // statistics limit, which counts as non-JSON, this ends with an error.
    settings_.changePlatform([](auto& s) { s.maxBodyBytes = 16 * 1024; });
    for (const auto& c : cases) {
        if (c.failure == Failure::LargeBody)
            service_.setLargeBody(64 * 1024);
        else
            service_.setFailure(c.failure);
        auto answer = request("0", 3, 2);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.json.has_value(), c.json) << static_cast<int>(c.failure);
        EXPECT_EQ(answer.error.has_value(), c.error) << static_cast<int>(c.failure);
        // The start date comes from the clock and the time choice alone, so every failure still
        // hands it back.
        EXPECT_EQ(local(answer.date), "2026-12-11 09:30:00");
    }
    service_.setFailure(Failure::None);
    // After the last case the client must still complete an ordinary request.
    EXPECT_TRUE(request("0", 0, 0).json) << "the next request works";
}

// The year in publishTime comes from the day itself, and the cases cross a year end. Second case:
// three days into a new year with time 8, publishTime is 7 days back, in the previous year at hour
// 00, and the date is 8 days back at 10:00.
TEST(StatisticsAddress, PublishTimeTakesTheCalendarYearOfTheDay) {
    ScopedTimeZone zone("Asia/Shanghai");
    const NSDateFormatter format("yyyy-MM-dd HH:mm");
    struct Case {
        const char* now;
        long time;
        const char* publishTime;
        const char* date;
    } cases[] = {
        {"2026-12-31 23:30", 0, "2026-12-31%2000", "2026-12-31 23:30"},
        {"2027-01-03 10:00", 8, "2026-12-27%2000", "2026-12-26 10:00"},
        {"2027-01-01 00:10", 1, "2026-12-31%2000", "2026-12-31 00:10"},
    };
    for (const auto& c : cases) {
        platform::RunLoop::main().useManualClock(
            format.dateFromString(c.now)->timeIntervalSince1970());
        // A request object built by hand, so its address can be built without sending anything.
        XHVemaroApi request;
        request.setNameID("7");
        request.setTime(c.time);
        // Escaped as the client escapes it, so the space before 00 reads %20.
        const std::string address = escapeStatisticsAddress(request.lineNstring("http://h/p"));
        EXPECT_NE(address.find(std::string("&publishTime=") + c.publishTime + "&"),
                  std::string::npos)
            << c.now << " " << address;
        ASSERT_TRUE(request.date());
        EXPECT_EQ(format.stringFromDate(*request.date()), c.date) << c.now;
    }
    platform::RunLoop::main().useRealClock();
}

// Escaping keeps ASCII letters, digits and the listed punctuation, including &, #, % and brackets.
// Everything else is escaped byte by byte, so a non-ASCII character gives one %XX for each of its
// UTF-8 bytes.
TEST(StatisticsAddress, EscapingKeepsOnlyTheAllowedSet) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b", "a%20b"},
        {"{\"k\":\"v\",\"n\":1}", "%7B%22k%22:%22v%22,%22n%22:1%7D"},
        {"!$&'()*+,-./:;=?@_~%#[]", "!$&'()*+,-./:;=?@_~%#[]"},
        {"中", "%E4%B8%AD"},
        {"<>\\^`|", "%3C%3E%5C%5E%60%7C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeStatisticsAddress(c.in), c.out) << c.in;
}

// With the clock at 1765692701.123456 s, the stamp is whole milliseconds with the rest dropped:
// 1765692701123.
TEST(StatisticsSignature, IsAJsonTextOfNonceStampAndEncodeOverTheFiveTexts) {
    platform::RunLoop::main().useManualClock(1765692701.123456);
    XHVemaroApi request;
    request.setNameID("1042");
    const std::string signature = request.signature();
    auto parsed = nlohmann::json::parse(signature);
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(signature.rfind("{\"nonce\":\"", 0), 0u);
    const std::string nonce = parsed["nonce"];
    const std::string stamp = parsed["timeStamp"];
    EXPECT_EQ(stamp, "1765692701123");
    // The nonce is a number from 100000 to 100099.
    EXPECT_GE(std::stoi(nonce), 100000);
    EXPECT_LE(std::stoi(nonce), 100099);
    const auto& s = config::settings();
    // encode is computed over the nonce, stamp, signing constant, pfid and work id, in that order.
    EXPECT_EQ(parsed["encode"],
              encodeSecurity({nonce, stamp, s.statsSigningConstant, s.statsPfid, "1042"}));
    // The exact text, with keys in a fixed order, not merely equal JSON.
    EXPECT_EQ(signature, "{\"nonce\":\"" + nonce + "\",\"timeStamp\":\"" + stamp +
                             "\",\"encode\":\"" + parsed["encode"].get<std::string>() + "\"}");
    // Same moment, same work: only the nonce can tell two signatures apart.
    std::set<std::string> nonces;
    // 400 draws on a frozen clock. The stamp never moves, and the distinct nonces must fit in the
    // 100 possible values yet number more than 50, so the nonce is not one fixed value.
    for (int i = 0; i < 400; ++i) {
        auto other = nlohmann::json::parse(request.signature());
        EXPECT_EQ(other["timeStamp"], stamp);
        nonces.insert(other["nonce"].get<std::string>());
    }
    EXPECT_LE(nonces.size(), 100u);
    EXPECT_GT(nonces.size(), 50u);
    platform::RunLoop::main().useRealClock();
}

} // namespace
