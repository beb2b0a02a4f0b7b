/*
 * Tests the client's sign-in and works list against the local service, along with the pieces
 * behind them: the signed head, social sign-in forms and their thirdinfo JSON, form encoding, the
 * creation time conversion and the parsing of list answers. Fixture tests go through the client
 * and then read the service's last recorded request: its method, path, the order of its form or
 * query fields, its cookies, headers and refusal. Free-standing tests call the static helpers
 * directly, on a manual clock or in a scoped time zone. They also compare the list parser with a
 * reference that first reads the whole answer into a tree. The last test sends a list of a hundred
 * thousand works from its own loopback server.
 */
#include "ServiceFixture.h"
#include "TimeZone.h"

#include "devservice/Sample.h"
#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSURLSession.h"
#include "service/HHAlertLable.h"
#include "service/XHAlgorithm.h"
#include "service/XHVemaroApi.h"
#include "tests/support/HeldWorkers.h"
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <cstdio>
#include <ctime>
#include <future>
#include <thread>

using devservice::Failure;
using devservice::fieldValue;
using platform::NSError;

namespace {

// What a sign-in completion received and how often it ran.
struct LoginAnswer {
    int calls = 0;
    std::optional<nlohmann::json> json;
    std::optional<NSError> error;
};

// What a works-list completion received. Absent items differ from a placeholder list of one empty
// work.
struct ListAnswer {
    int calls = 0;
    std::optional<std::vector<std::shared_ptr<CellModel>>> items;
    std::optional<NSError> error;
};

std::vector<std::string> names(const devservice::Fields& fields) {
    std::vector<std::string> out;
    for (const auto& field : fields)
        out.push_back(field.first);
    return out;
}

class WorksRequestTest : public ServiceFixture {
protected:
    // Waits only until the completion has run, without running the loop idle, so a later second
    // call is not seen here.
    LoginAnswer signIn(const XHLoginModel& model, int type = 0) {
        LoginAnswer answer;
        XHVemaroApi::apiLoginWithLoginModel(model, type, [&](auto json, auto error) {
            ++answer.calls;
            answer.json = std::move(json);
            answer.error = std::move(error);
        });
        waitFor([&] { return answer.calls > 0; });
        return answer;
    }
    LoginAnswer signIn(const std::string& account, const std::string& password) {
        XHLoginModel model;
        model.setUserName(account);
        model.setPwd(password);
        return signIn(model, 0);
    }
    ListAnswer works() {
        ListAnswer answer;
        XHVemaroApi::apiGetAppListDataCompletionHandle([&](auto items, auto error) {
            ++answer.calls;
            answer.items = std::move(items);
            answer.error = std::move(error);
        });
        waitFor([&] { return answer.calls > 0; });
        return answer;
    }
    // Returns an empty record when the service saw nothing, and sets no expectation of its own.
    devservice::RecordedRequest lastRequest() {
        auto all = service_.requests();
        return all.empty() ? devservice::RecordedRequest{} : all.back();
    }
    // The list the client hands back when there are no works: exactly one item, with neither an id
    // nor a name.
    static bool isPlaceholder(const ListAnswer& answer) {
        return answer.items && answer.items->size() == 1 && !(*answer.items)[0]->id() &&
               !(*answer.items)[0]->name();
    }

    ScopedTimeZone zone_{"Asia/Shanghai"};
};

// The values hold spaces and non-ASCII text, so the forms must carry them unchanged. openId, usid
// and unionId differ, so each form shows which one it used.
std::shared_ptr<platform::SocialAccount> account() {
    auto a = std::make_shared<platform::SocialAccount>();
    a->openId = "open-1";
    a->usid = "uid-9";
    a->unionId = "union-3";
    a->userName = "微信 用户";
    a->iconURL = "http://img.example/a b.png";
    return a;
}

// Response data per platform key. The "sina" entry has no usid, which its thirdinfo then writes as
// "(null)".
std::shared_ptr<nlohmann::json> callData() {
    return std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({
        "wxsession": {"accessToken":"wx-token","username":"wx-name","usid":"wx-usid"},
        "qq": {"accessToken":"qq-token","username":"qq-name","usid":"qq-usid"},
        "sina": {"accessToken":"wb-token","username":"wb-name"}
    })"));
}

// Sign-in sets a session cookie that the list request must send back; the list is then checked
// item by item.
TEST_F(WorksRequestTest, SignInThenTheWorksListWithTheSessionCookie) {
    auto login = signIn(config::settings().demoAccount, config::settings().demoPassword);
    EXPECT_EQ(login.calls, 1);
    EXPECT_FALSE(login.error);
    ASSERT_TRUE(login.json);
    EXPECT_EQ((*login.json)["errorcode"], "0");
    EXPECT_EQ((*login.json)["data"]["name"], devservice::sample::demoName);

    auto list = works();
    EXPECT_EQ(list.calls, 1);
    EXPECT_FALSE(list.error);
    ASSERT_TRUE(list.items);
    // Works come back in the service's order, which is why they are indexed by position below.
    ASSERT_EQ(list.items->size(), devservice::sample::workIds.size());
    for (std::size_t i = 0; i < list.items->size(); ++i)
        EXPECT_EQ((*list.items)[i]->id(), devservice::sample::workIds[i]);
    const auto& zero = *(*list.items)[1];     // work "0"
    const auto& workshop = *(*list.items)[2]; // work "1042"
    const auto& dinner = *(*list.items)[0];   // work "2077"
    // The service's time moved 8 hours later, whatever the zone.
    EXPECT_EQ(zero.createtime(), "2016-01-06 02:30:00");
    EXPECT_EQ(workshop.createtime(), "2015-12-28 20:00:00");
    // Numbers as their text, absent and null descriptions absent, other keys ignored.
    EXPECT_EQ(workshop.viewcount(), "356");
    EXPECT_EQ(workshop.total(), "3");
    EXPECT_FALSE(workshop.desc());
    EXPECT_FALSE(dinner.desc());
    EXPECT_FALSE(workshop.valueForKey("publish"));
    // Image paths point at the service that sent them.
    EXPECT_TRUE(zero.imgPath()->starts_with(service_.baseUrl()));

    auto sent = lastRequest();
    EXPECT_EQ(sent.path, "/api/app/applist");
    EXPECT_EQ(names(sent.query),
              (std::vector<std::string>{"apikey", "noncestr", "timestamp", "signature"}));
    // The session cookie from sign-in went out with the list request.
    EXPECT_EQ(fieldValue(sent.cookies, devservice::sample::sessionCookie).has_value(), true);
}

// With no cookie at all, and with an account that owns no works, the answer is the placeholder
// list and not an error.
TEST_F(WorksRequestTest, WithoutASessionOrWithoutWorksTheListIsThePlaceholder) {
    platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
    auto refused = works();
    EXPECT_FALSE(refused.error);
    EXPECT_TRUE(isPlaceholder(refused));

    // The empty account signs in with the demo password. It must succeed, so that the empty list
    // is the only difference.
    auto login =
        signIn(std::string(devservice::sample::emptyAccount), config::settings().demoPassword);
    EXPECT_EQ((*login.json)["errorcode"], "0");
    auto empty = works();
    EXPECT_TRUE(isPlaceholder(empty));
}

// The password holds &, =, a space, +, % and non-ASCII text. Decoded by the service it must equal
// what was typed, and the refusal must concern the credentials, not the signature.
TEST_F(WorksRequestTest, TheOwnAccountFormArrivesInOrderAndUnchanged) {
    const std::string password = "p&ss=w rd+%中";
    auto login = signIn("someone@example.com", password);
    ASSERT_TRUE(login.json);
    EXPECT_NE((*login.json)["errorcode"], "0");

    auto sent = lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/user/applogin");
    // The four fields of the signed head come first, then the account fields.
    EXPECT_EQ(names(sent.form), (std::vector<std::string>{"apikey", "noncestr", "timestamp",
                                                          "signature", "email", "password"}));
    EXPECT_EQ(fieldValue(sent.form, "email"), "someone@example.com");
    EXPECT_EQ(fieldValue(sent.form, "password"), password);
    EXPECT_EQ(fieldValue(sent.form, "apikey"), config::settings().apiKey);
    EXPECT_EQ(fieldValue(sent.form, "noncestr"), config::settings().nonce);
    EXPECT_EQ(fieldValue(sent.headers, "Content-Type"), "application/x-www-form-urlencoded");
    // The head was signed right: the refusal is about the password, not the signature.
    EXPECT_EQ(sent.refusal.find("signature"), std::string::npos) << sent.refusal;
}

// Type 1 adds unionid. Type 3 sends the account's usid as openid and reads the "sina" entry, whose
// missing usid becomes "(null)". Types 1 and 2 send openId and read their own entries.
TEST_F(WorksRequestTest, SocialFormsCarryEachPlatformsFields) {
    struct Case {
        int type;
        std::vector<std::string> fields;
        const char* openid;
        const char* third;
        const char* thirdinfo;
    } cases[] = {
        {1,
         {"apikey", "noncestr", "timestamp", "signature", "openid", "name", "logo", "third",
          "unionid", "regfrom", "thirdinfo"},
         "open-1",
         "WX",
         R"({"accessToken":"wx-token","username":"wx-name","usid":"wx-usid"})"},
        {2,
         {"apikey", "noncestr", "timestamp", "signature", "openid", "name", "logo", "third",
          "regfrom", "thirdinfo"},
         "open-1",
         "QQ",
         R"({"accessToken":"qq-token","username":"qq-name","usid":"qq-usid"})"},
        {3,
         {"apikey", "noncestr", "timestamp", "signature", "openid", "name", "logo", "third",
          "regfrom", "thirdinfo"},
         "uid-9",
         "WB",
         R"x({"accessToken":"wb-token","username":"wb-name","usid":"(null)"})x"},
    };
    // Each type gets a fresh model holding the same account and data.
    for (const auto& c : cases) {
        XHLoginModel model;
        model.setSnsAccount(account());
        model.setCallData(callData());
        auto login = signIn(model, c.type);
        ASSERT_TRUE(login.json) << c.type;
        EXPECT_EQ((*login.json)["errorcode"], "0") << c.type;
        auto sent = lastRequest();
        EXPECT_EQ(sent.path, "/api/user/thirdcallback");
        EXPECT_EQ(names(sent.form), c.fields) << c.type;
        EXPECT_EQ(fieldValue(sent.form, "openid"), c.openid);
        EXPECT_EQ(fieldValue(sent.form, "name"), "微信 用户");
        EXPECT_EQ(fieldValue(sent.form, "logo"), "http://img.example/a b.png");
        EXPECT_EQ(fieldValue(sent.form, "third"), c.third);
        EXPECT_EQ(fieldValue(sent.form, "regfrom"), "MOBILE");
        EXPECT_EQ(fieldValue(sent.form, "thirdinfo"), c.thirdinfo);
        if (c.type == 1) {
            EXPECT_EQ(fieldValue(sent.form, "unionid"), "union-3");
        }
    }
}

// With no account and no data every value is "(null)". thirdinfo is built as JSON first and then
// form-encoded, so its braces, quotes, colons and commas are escaped as well.
TEST_F(WorksRequestTest, MissingSocialValuesAreWrittenAsNull) {
    XHLoginModel model; // neither an account record nor response data
    const std::string fields = XHVemaroApi::setSdkLoginType(1, model);
    EXPECT_EQ(fields,
              "openid=%28null%29&name=%28null%29&logo=%28null%29&third=WX&unionid=%28null%29"
              "&regfrom=MOBILE&thirdinfo=%7B%22accessToken%22%3A%22%28null%29%22%2C%22"
              "username%22%3A%22%28null%29%22%2C%22usid%22%3A%22%28null%29%22%7D");
}

// The thirdinfo field of a WeChat form whose response data holds `entry`.
std::string thirdinfoFor(const nlohmann::json& entry) {
    // Only the "wxsession" key is filled, the one that type 1 reads.
    XHLoginModel model;
    model.setCallData(std::make_shared<nlohmann::json>(nlohmann::json{{"wxsession", entry}}));
    // Decoded back from form encoding, so the result is the JSON text itself.
    const auto form = devservice::decodeForm(XHVemaroApi::setSdkLoginType(1, model));
    return fieldValue(form, "thirdinfo").value_or("");
}

// Strings pass through. Numbers become their decimal text, true becomes "1", and null or arrays
// become "(null)". Other keys are dropped, and the three keys always come in the same order.
TEST(SocialThirdinfo, OrdinaryValuesGiveTheFixedTextWithNumbersAsTheirDecimalText) {
    struct Case {
        const char* entry;
        const char* thirdinfo;
    } cases[] = {
        {R"({"accessToken":"wx-token","username":"微信用户","usid":1234567890123})",
         R"({"accessToken":"wx-token","username":"微信用户","usid":"1234567890123"})"},
        {R"({"accessToken":0.5,"username":true,"usid":-3,"other":"x"})",
         R"({"accessToken":"0.5","username":"1","usid":"-3"})"},
        {R"({"accessToken":null,"username":[1],"usid":"a b/c:d,e"})",
         R"x({"accessToken":"(null)","username":"(null)","usid":"a b/c:d,e"})x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thirdinfoFor(nlohmann::json::parse(c.entry)), c.thirdinfo) << c.entry;
}

// Quotes, backslashes, control characters, a value that tries to close the text and add its own
// usid key, and line separators: each must come out escaped, so a JSON reader gets back exactly
// the three values put in.
TEST(SocialThirdinfo, AnyTextRoundTripsThroughAJsonReader) {
    const std::string values[] = {
        "say \"hi\"", "back\\slash",           "line\nbreak\ttab\x01\x1f\x7f",
        "中文 名字",  "\"},\"usid\":\"forged", "</script>\u2028",
    };
    for (const auto& value : values) {
        const std::string text =
            thirdinfoFor({{"accessToken", value}, {"username", value}, {"usid", value}});
        const auto parsed = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << text;
        EXPECT_EQ(parsed,
                  (nlohmann::json{{"accessToken", value}, {"username", value}, {"usid", value}}))
            << text;
        // The accessToken key still comes first after escaping.
        EXPECT_EQ(text.rfind("{\"accessToken\":", 0), 0u) << text;
    }
    // Bytes that are no UTF-8 cannot be JSON text; the field stays readable all the same.
    const std::string broken = thirdinfoFor({{"username", "ab\xff"}});
    // Only a successful parse is required here; what the broken byte turns into is not checked.
    EXPECT_TRUE(nlohmann::json::parse(broken, nullptr, false).is_object()) << broken;
}

// Sign-in clears every cookie before it checks the network. Offline, the jar ends up empty even
// though nothing was sent and the completion never ran; only the toast shows.
TEST_F(WorksRequestTest, SignInDeletesEveryCookieFirstEvenWithoutNetwork) {
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    auto& cookies = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
    ASSERT_FALSE(cookies.cookies().empty());

    HHWebState::webState().setType(1);
    int calls = 0;
    XHLoginModel model;
    model.setUserName("a");
    model.setPwd("b");
    // Counting from here sees only requests made by the offline sign-in.
    const auto before = service_.requests().size();
    XHVemaroApi::apiLoginWithLoginModel(model, 0, [&](auto, auto) { ++calls; });
    settle();
    EXPECT_TRUE(cookies.cookies().empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(service_.requests().size(), before);
    EXPECT_EQ(toastText(), "网络异常,请检查网络");
}

// Unlike offline sign-in, the offline list runs its completion inside the call, with no items and
// an error of code 0 and an empty domain, and shows no toast.
TEST_F(WorksRequestTest, WithoutNetworkTheListAnswersAtOnceWithAnEmptyError) {
    HHWebState::webState().setType(1);
    int calls = 0;
    std::optional<NSError> error;
    XHVemaroApi::apiGetAppListDataCompletionHandle([&](auto items, auto e) {
        ++calls;
        EXPECT_FALSE(items);
        error = e;
    });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0);
    EXPECT_TRUE(error->domain.empty());
    EXPECT_EQ(toastText(), "");
    // Run idle to show that no request went out later.
    settle();
    EXPECT_TRUE(service_.requests().empty());
}

// List completions must run in the order their answers arrived, even when a later request would
// complete at once.
TEST_F(WorksRequestTest, ListCompletionsRunInTheOrderTheirAnswersArrived) {
    auto& loop = platform::RunLoop::main();
    // Until the answers have come in: no transfer runs and the main queue is empty.
    const auto arrived = [&] {
        // Idle here means no transfer is running and nothing is posted on the main loop.
        waitFor([&] {
            return platform::NSURLSession::sharedSession().runningTransfers() == 0 &&
                   !loop.hasPostedTasks();
        });
    };
    std::vector<std::string> completed;
    const auto request = [&](std::string name) {
        XHVemaroApi::apiGetAppListDataCompletionHandle([&completed, name](auto items, auto error) {
            completed.push_back(name + (items ? " items" : "") + (error ? " error" : ""));
        });
    };

    // Until release() below, the first request's answer is not finished being read. The offline
    // request and the failing request that follow must queue behind it.
    testsupport::HeldWorkers held;
    request("answer");
    arrived(); // its answer is now being read, behind the held workers
    // Offline for the second request only; the network is back up before the third.
    HHWebState::webState().setType(1);
    request("offline");
    HHWebState::webState().setType(0);
    service_.setFailure(Failure::CloseWithoutAnswer);
    request("failure");
    arrived();
    EXPECT_EQ(completed, std::vector<std::string>{}) << "none overtakes the answer being read";

    held.release();
    waitFor([&] { return completed.size() == 3; });
    // Once released, they run in request order: the answer with items, then the two errors.
    EXPECT_EQ(completed,
              (std::vector<std::string>{"answer items", "offline error", "failure error"}));
    service_.setFailure(Failure::None);
}

// Each failure is tried once on sign-in and once on the list. The first sign-in gives the list a
// session.
TEST_F(WorksRequestTest, FailuresOfSignInAndOfTheList) {
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    // A 0.3 s timeout against a 1.5 s delay, so the Delay case times out.
    config::settings().requestTimeout = 0.3;
    service_.setDelay(std::chrono::milliseconds(1500));
    std::vector<std::string> logged;
    auto previous = platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });

    // Transfer failures give a URL-domain error on sign-in and an error on the list. A non-JSON
    // body gives a Cocoa-domain error on sign-in but only a placeholder list. A server error with
    // JSON passes through as JSON on both.
    struct Case {
        Failure failure;
        bool loginJson;
        const char* loginErrorDomain; // "" for none
        bool listError;
    } cases[] = {
        {Failure::Delay, false, platform::NSURLErrorDomain, true},
        {Failure::CloseWithoutAnswer, false, platform::NSURLErrorDomain, true},
        {Failure::ServerErrorJson, true, "", false},
        {Failure::ServerErrorNotJson, false, platform::NSCocoaErrorDomain, false},
        {Failure::NotJson, false, platform::NSCocoaErrorDomain, false},
    };
    for (const auto& c : cases) {
        service_.setFailure(c.failure);
        const int failure = static_cast<int>(c.failure);
        auto login = signIn(config::settings().demoAccount, config::settings().demoPassword);
        EXPECT_EQ(login.json.has_value(), c.loginJson) << failure;
        EXPECT_EQ(login.error ? login.error->domain : "", c.loginErrorDomain) << failure;

        // Cleared so the last captured line below comes from this list request.
        logged.clear();
        auto list = works();
        EXPECT_EQ(list.error.has_value(), c.listError) << failure;
        if (c.listError) {
            EXPECT_FALSE(list.items);
            ASSERT_FALSE(logged.empty());
            // The last log line must begin with the list's error prefix.
            EXPECT_EQ(logged.back().rfind("我的场景connectionError = ", 0), 0u) << logged.back();
        } else {
            EXPECT_TRUE(isPlaceholder(list)) << failure;
        }
    }
    // The previous sink is put back before the final sign-in, which must succeed once the failure
    // is cleared.
    platform::setLogSink(previous);
    service_.setFailure(Failure::None);
    EXPECT_EQ((*signIn(config::settings().demoAccount, config::settings().demoPassword)
                    .json)["errorcode"],
              "0");
}

// A secret of forty zeros gives a signature the service cannot match, so its refusal names the
// signature.
TEST_F(WorksRequestTest, ASignedHeadThatWasTamperedWithIsRefused) {
    config::settings().apiSecret = "0000000000000000000000000000000000000000";
    auto login = signIn(config::settings().demoAccount, config::settings().demoPassword);
    ASSERT_TRUE(login.json);
    EXPECT_NE((*login.json)["errorcode"], "0");
    EXPECT_NE(lastRequest().refusal.find("signature"), std::string::npos) << lastRequest().refusal;
}

// With the clock at 1765692701.9876 s, the stamp is 1765692701987: whole milliseconds, rest
// dropped. The digest is SHA-1 over the signed text with the secret appended, while the head
// carries only the text and the digest.
TEST(SignedHead, HoldsKeyNonceStampAndTheDigestWithoutTheSecret) {
    platform::RunLoop::main().useManualClock(1765692701.9876);
    const auto& s = config::settings();
    const std::string head = XHVemaroApi::signedHead();
    const std::string signedText =
        "apikey=" + s.apiKey + "&noncestr=" + s.nonce + "&timestamp=1765692701987";
    EXPECT_EQ(head,
              signedText + "&signature=" + getSha1String(signedText + "&apisecret=" + s.apiSecret));
    EXPECT_EQ(head.find(s.apiSecret), std::string::npos);

    // Five milliseconds later the stamp, and so the head, changes, while the key and nonce before
    // it stay the same.
    platform::RunLoop::main().advance(0.005);
    const std::string later = XHVemaroApi::signedHead();
    EXPECT_NE(later, head);
    EXPECT_EQ(later.substr(0, later.find("&timestamp=")), head.substr(0, head.find("&timestamp=")));
    platform::RunLoop::main().useRealClock();
}

// At 1765692701.123999 s both stamps must read 1765692701123; rounding would give 1765692701124.
TEST(SignedHead, StampMatchesTheStatisticsStampOfTheSameMoment) {
    platform::RunLoop::main().useManualClock(1765692701.123999);
    XHVemaroApi request;
    const auto stats = nlohmann::json::parse(request.signature());
    const std::string head = XHVemaroApi::signedHead();
    EXPECT_NE(head.find("&timestamp=" + stats["timeStamp"].get<std::string>() + "&"),
              std::string::npos);
    platform::RunLoop::main().useRealClock();
}

// Adds eight hours in every zone: 18:30 gives 02:30 of the next day, and 20:00 on a year's last
// day gives 04:00 of the next year. A fraction and Z are ignored, and a space may stand for T. A
// text without seconds, an empty text or month 13 gives no value.
TEST(CreatetimeConversion, MovesEightHoursLaterInAnyZone) {
    struct Case {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"2016-01-05T18:30:00", "2016-01-06 02:30:00"},
        {"2015-12-28T12:00:00.000Z", "2015-12-28 20:00:00"},
        {"2015-12-31T20:00:00", "2016-01-01 04:00:00"},
        {"2016-01-05 18:30:00", "2016-01-06 02:30:00"},
        {"2016-01-05T18:30", std::nullopt},
        {"", std::nullopt},
        {"2016-13-05T18:30:00", std::nullopt},
        {"not a date at all!!", std::nullopt},
    };
    for (const char* zone : {"Asia/Shanghai", "America/Los_Angeles", "UTC"}) {
        ScopedTimeZone scoped(zone);
        for (const auto& c : cases)
            EXPECT_EQ(XHVemaroApi::convertCreatetime(c.in), c.out) << zone << " " << c.in;
    }
}

// The conversion as the date formatter spells it: cut, read, 8 hours later, write.
std::optional<std::string> throughTheFormatter(const std::string& serviceTime) {
    // Fewer than 19 characters cannot hold a date and a time with seconds.
    if (serviceTime.size() < 19)
        return std::nullopt;
    const platform::NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    // Characters 0 to 9 are the date and 11 to 18 the time; the separator at 10 and anything from
    // 19 on are ignored.
    const auto date =
        formatter.dateFromString(serviceTime.substr(0, 10) + " " + serviceTime.substr(11, 8));
    if (!date)
        return std::nullopt;
    // Read and written in the process zone, so this spells what local formatting gives, clock
    // changes included.
    return formatter.stringFromDate(platform::dateByAddingHours(*date, 8));
}

// ASSERT_EQ stops at the first mismatch, so a broken conversion does not print thousands of lines.
TEST(CreatetimeConversion, SpellsWhatTheDateFormatterSpellsAlsoAroundClockChanges) {
    // Minute by minute over days whose clocks jump (a skipped and a repeated hour, half an
    // hour on Lord Howe), then a sparse sweep over two centuries.
    const char* changeDays[] = {"2016-03-13", "2016-11-06", "2016-03-27", "2016-10-30",
                                "2016-04-03", "2016-10-02", "2015-12-31", "2016-02-29"};
    std::vector<std::string> times;
    for (const char* day : changeDays)
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            char text[32];
            std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d.5Z", day, minute / 60, minute % 60,
                          minute % 60);
            times.emplace_back(text);
        }
    // Steps of 97 days plus 3607 seconds, so each step moves the time of day on by an hour and
    // seven seconds.
    for (std::int64_t t = -2208988800; t < 4102444800; t += 86400 * 97 + 3607) {
        const std::time_t at = static_cast<std::time_t>(t);
        std::tm fields{};
        gmtime_r(&at, &fields);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
        times.emplace_back(text);
    }
    // Edge texts: year 0 and year 9999, days that do not exist, hour 24, minute or second 60, a
    // one-digit month, a sign and a non-digit.
    times.insert(times.end(), {"0000-01-01T00:00:00", "9999-12-31T23:59:59", "2016-02-30T00:00:00",
                               "2015-02-29T00:00:00", "2016-01-05T24:00:00", "2016-01-05T18:60:00",
                               "2016-01-05T18:30:60", "2016-1-05T18:30:00", "+016-01-05T18:30:00",
                               "2016-01-05T18:30:0x"});
    for (const char* zone : {"America/Los_Angeles", "Europe/London", "Australia/Lord_Howe",
                             "Asia/Kolkata", "Asia/Shanghai", "UTC"}) {
        ScopedTimeZone scoped(zone);
        for (const auto& time : times)
            ASSERT_EQ(XHVemaroApi::convertCreatetime(time), throughTheFormatter(time))
                << zone << " " << time;
    }
}

// A space becomes +. ASCII letters, digits and * - . _ stay. Everything else, ~ included, is
// percent-escaped per UTF-8 byte, and an empty text stays empty.
TEST(FormEncoding, FollowsTheUrlencodedSerializer) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b", "a+b"},      {"a&b=c", "a%26b%3Dc"}, {"*-._", "*-._"}, {"~!'()", "%7E%21%27%28%29"},
        {"中", "%E4%B8%AD"}, {"+%", "%2B%25"},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formURLEncode(c.in), c.out) << c.in;
}

} // namespace

namespace {

// Elements that are not objects are skipped without ending the list, and a bad field leaves only
// that field empty. A short or numeric creation time is absent, while a numeric id or count
// becomes its text.
TEST(AppListAnswer, OddElementsAndFieldsNeverStopTheRestFromLoading) {
    ScopedTimeZone zone("UTC");
    const auto items = XHVemaroApi::appListFromBody(R"({"data":[
        "not a work", 17, null,
        {"id":"1","createtime":"2016-01-05","name":"short time"},
        {"id":2,"createtime":20160105,"viewcount":3.5},
        {"id":"3","createtime":null,"desc":null,"other":{"x":1}},
        [1,2]
    ]})")
                           .value();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->id(), "1");
    EXPECT_FALSE(items[0]->createtime()) << "too short to be a date";
    EXPECT_EQ(items[1]->id(), "2");
    EXPECT_FALSE(items[1]->createtime()) << "a number is no date";
    EXPECT_EQ(items[1]->viewcount(), "3.5");
    EXPECT_EQ(items[2]->id(), "3");
    EXPECT_FALSE(items[2]->createtime());
    EXPECT_FALSE(items[2]->desc());
}

// An empty body, non-JSON, no data key, data that is not an array, or an array without objects:
// each gives a list of one work with no id.
TEST(AppListAnswer, AnythingWithoutWorksIsThePlaceholder) {
    for (const char* body : {"", "[]", "{}", R"({"data":{}})", R"({"data":[]})", R"({"data":"x"})",
                             R"({"data":[1,"a"]})", "not json"}) {
        const auto items = XHVemaroApi::appListFromBody(body).value();
        ASSERT_EQ(items.size(), 1u) << body;
        EXPECT_FALSE(items[0]->id()) << body;
    }
}

} // namespace

namespace {

// The works of an answer as they read when the whole answer is first read into a tree:
// what the list must keep giving, whatever way it is read.
std::vector<std::shared_ptr<CellModel>> readThroughTree(std::string_view body) {
    std::vector<std::shared_ptr<CellModel>> items;
    // Parses the whole body at once; any syntax error anywhere gives nothing, and so the
    // placeholder.
    auto json = platform::JSONSerialization::JSONObjectWithData(body);
    // Only the "data" array of a top-level object counts.
    if (json && json->is_object() && json->contains("data") && (*json)["data"].is_array()) {
        for (const auto& element : (*json)["data"]) {
            if (!element.is_object())
                continue;
            auto item = std::make_shared<CellModel>();
            item->setValuesForKeysWithDictionary(element);
            // A creation time that cannot be converted ends up cleared.
            if (item->createtime())
                item->setCreatetime(XHVemaroApi::convertCreatetime(*item->createtime()));
            items.push_back(item);
        }
    }
    // No works at all gives one empty work.
    if (items.empty())
        items.push_back(std::make_shared<CellModel>());
    return items;
}

// Flattens each work to the keys it has, in a fixed order, so two lists compare as text and a
// mismatch prints readably.
std::string describe(const std::vector<std::shared_ptr<CellModel>>& items) {
    std::string out;
    for (const auto& item : items) {
        out += "{";
        for (const char* key : {"createtime", "desc", "id", "imgPath", "name", "previewurl",
                                "updatetime", "total", "viewcount"}) {
            if (const auto value = item->valueForKey(key))
                out += std::string(key) + "=" + *value + ";";
        }
        out += "}";
    }
    return out;
}

// Covers duplicate keys (the later one wins), nesting, numbers and booleans as text, escapes and
// an empty key, creation times, and bodies that only a whole read can reject.
TEST(AppListAnswer, ReadsAsTheWholeTreeWouldAlsoInOddCorners) {
    ScopedTimeZone zone("Asia/Shanghai");
    const char* bodies[] = {
        // a later "data" replaces an earlier one, a list or anything else
        R"({"data":[{"id":"1","name":"a"}],"data":[{"id":"2"}]})",
        R"({"data":[{"id":"1"}],"data":null})",
        R"({"data":[{"id":"1"}],"data":{"0":{"id":"3"}}})",
        R"({"data":"x","data":[{"id":"4"}]})",
        // only the top-level "data" counts, and only the objects right in it
        R"({"x":{"data":[{"id":"9"}]},"data":[{"id":"1","data":[{"id":"8"}]}]})",
        R"({"data":[[{"id":"1"}],{"id":"2"},[]]})",
        R"([{"id":"1"}])",
        // keys of values nested in a work fill nothing; a list or object holds no text
        R"({"data":[{"id":"1","desc":{"name":"inner","id":"7"},"name":"outer"}]})",
        R"({"data":[{"id":"1","name":["a",{"id":"2"}],"imgPath":{}}]})",
        // a later key of a work replaces an earlier one, null included
        R"({"data":[{"id":"1","name":"a","name":"b","id":null}]})",
        // numbers and booleans as texts
        R"({"data":[{"id":0,"total":-12,"viewcount":18446744073709551615,"name":2.50,
                     "desc":1E3,"imgPath":true,"previewurl":false,"updatetime":-0.0}]})",
        R"({"data":[{"id":"1","name":"\u4f5c\u54c1 \"x\"\n","":"empty key","ID":"2"}]})",
        // creation times
        R"({"data":[{"id":"0","desc":null,"createtime":"2016-01-05T18:30:00.000Z"},{},
                    {"createtime":"2015-12-28 12:00:00"},{"createtime":"2016-02-30T00:00:00"}]})",
        // unreadable as a whole, however good its beginning
        R"({"data":[{"id":"1"}]} trailing)",
        R"({"data":[{"id":"1"}],})",
        "{\"data\":[{\"id\":\"\xff\"}]}",
        R"({"data":[{"id":"1"}])",
        "",
    };
    for (const char* body : bodies)
        EXPECT_EQ(describe(XHVemaroApi::appListFromBody(body).value()),
                  describe(readThroughTree(body)))
            << body;
}

// The outer object, the data array and the work make three levels. A limit of 8 therefore allows 5
// nested arrays in desc and refuses 6, and the same holds at the configured limit with 3 and 2
// levels below it.
TEST(AppListAnswer, NestingBeyondTheLimitMakesTheAnswerUnreadable) {
    // The answer, the list and the work are three levels before the description's own.
    const auto body = [](std::size_t levels) {
        return R"({"data":[{"id":"1","desc":)" + std::string(levels, '[') +
               std::string(levels, ']') + "}]}";
    };
    struct Case {
        std::size_t limit;
        std::size_t levels;
        bool read;
    } cases[] = {
        {8, 5, true},
        {8, 6, false},
        {config::settings().maxJsonDepth, config::settings().maxJsonDepth - 3, true},
        {config::settings().maxJsonDepth, config::settings().maxJsonDepth - 2, false},
        {config::settings().maxJsonDepth, 1000000, false},
    };
    for (const auto& c : cases) {
        const auto items =
            XHVemaroApi::appListFromBody(body(c.levels), c.limit, config::settings().maxWorks)
                .value();
        // Too much depth makes the whole answer unreadable, giving the placeholder rather than a
        // work without desc.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->id().has_value(), c.read) << c.limit << " " << c.levels;
    }
    // A million opening brackets with nothing else still ends in the placeholder.
    EXPECT_FALSE(XHVemaroApi::appListFromBody(std::string(1000000, '['))->front()->id());
}

// The body is built to exceed 16 MiB. Every work must arrive through the client, with the last one
// whole.
TEST(AppListThroughTheClient, AHundredThousandWorksArriveWhole) {
    ScopedTimeZone zone("UTC");
    // About 23 MB, more than an answer limit of 16 MiB would have let through.
    constexpr int count = 100000;
    std::string body = R"({"errorcode":"0","data":[)";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        body += (i ? ",{" : "{");
        body +=
            R"("id":")" + n + R"(","name":"作品 )" + n +
            R"(","desc":"转发给好友一起看","createtime":"2016-01-05T18:30:00.000Z",)" +
            R"("updatetime":"2016-01-06T09:12:45.000Z","imgPath":"http://127.0.0.1:8765/images/cover/)" +
            n + R"(","previewurl":"http://127.0.0.1:8765/preview/)" + n + R"(","total":)" + n +
            R"(,"viewcount":")" + n + R"("})";
    }
    body += "]}";
    // Keeps the test meaningful if the text of each work ever gets shorter.
    ASSERT_GT(body.size(), 16u << 20);

    testsupport::LoopbackServer server;
    server.http().Get("/api/app/applist", [&](const httplib::Request&, httplib::Response& res) {
        // A type the server does not compress: brotli over 23 MB would take it long.
        res.set_content(body, "application/octet-stream");
    });
    server.start();
    // Points the works address at this server only; restore() puts the settings back before the
    // server stops.
    ScopedSettings settings;
    settings.app().worksBaseUrl = server.baseUrl();
    HHWebState::webState().setType(0);

    int calls = 0;
    std::optional<std::vector<std::shared_ptr<CellModel>>> items;
    std::optional<NSError> error;
    XHVemaroApi::apiGetAppListDataCompletionHandle([&](auto list, auto e) {
        ++calls;
        items = std::move(list);
        error = std::move(e);
    });
    // Up to 60 s for the transfer and the parse.
    waitFor([&] { return calls > 0; }, 60);
    settings.restore();
    server.stop();

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), static_cast<std::size_t>(count));
    const auto& last = *items->back();
    EXPECT_EQ(last.id(), "99999");
    EXPECT_EQ(last.total(), "99999");
    // In UTC, the 18:30 creation time becomes 02:30 of the next day.
    EXPECT_EQ(last.createtime(), "2016-01-06 02:30:00");
    EXPECT_EQ(last.previewurl(), "http://127.0.0.1:8765/preview/99999");
}

} // namespace
