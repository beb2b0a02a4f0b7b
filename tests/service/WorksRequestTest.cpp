#include "ServiceFixture.h"
#include "TimeZone.h"

#include "devservice/Sample.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "service/HHAlertLable.h"
#include "service/XHAlgorithm.h"
#include "service/XHVemaroApi.h"

using devservice::Failure;
using devservice::fieldValue;
using platform::NSError;

namespace {

struct LoginAnswer {
    int calls = 0;
    std::optional<nlohmann::json> json;
    std::optional<NSError> error;
};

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
    devservice::RecordedRequest lastRequest() {
        auto all = service_.requests();
        return all.empty() ? devservice::RecordedRequest{} : all.back();
    }
    static bool isPlaceholder(const ListAnswer& answer) {
        return answer.items && answer.items->size() == 1 && !(*answer.items)[0]->id() &&
               !(*answer.items)[0]->name();
    }

    ScopedTimeZone zone_{"Asia/Shanghai"};
};

std::shared_ptr<platform::SocialAccount> account() {
    auto a = std::make_shared<platform::SocialAccount>();
    a->openId = "open-1";
    a->usid = "uid-9";
    a->unionId = "union-3";
    a->userName = "微信 用户";
    a->iconURL = "http://img.example/a b.png";
    return a;
}

std::shared_ptr<nlohmann::json> callData() {
    return std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({
        "wxsession": {"accessToken":"wx-token","username":"wx-name","usid":"wx-usid"},
        "qq": {"accessToken":"qq-token","username":"qq-name","usid":"qq-usid"},
        "sina": {"accessToken":"wb-token","username":"wb-name"}
    })"));
}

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
    EXPECT_TRUE(zero.imgPath()->starts_with(service_.baseUrl()));

    auto sent = lastRequest();
    EXPECT_EQ(sent.path, "/api/app/applist");
    EXPECT_EQ(names(sent.query),
              (std::vector<std::string>{"apikey", "noncestr", "timestamp", "signature"}));
    EXPECT_EQ(fieldValue(sent.cookies, devservice::sample::sessionCookie).has_value(), true);
}

TEST_F(WorksRequestTest, WithoutASessionOrWithoutWorksTheListIsThePlaceholder) {
    platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
    auto refused = works();
    EXPECT_FALSE(refused.error);
    EXPECT_TRUE(isPlaceholder(refused));

    auto login =
        signIn(std::string(devservice::sample::emptyAccount), config::settings().demoPassword);
    EXPECT_EQ((*login.json)["errorcode"], "0");
    auto empty = works();
    EXPECT_TRUE(isPlaceholder(empty));
}

TEST_F(WorksRequestTest, TheOwnAccountFormArrivesInOrderAndUnchanged) {
    const std::string password = "p&ss=w rd+%中";
    auto login = signIn("someone@example.com", password);
    ASSERT_TRUE(login.json);
    EXPECT_NE((*login.json)["errorcode"], "0");

    auto sent = lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/user/applogin");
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
    XHLoginModel model;
    model.setCallData(std::make_shared<nlohmann::json>(nlohmann::json{{"wxsession", entry}}));
    const auto form = devservice::decodeForm(XHVemaroApi::setSdkLoginType(1, model));
    return fieldValue(form, "thirdinfo").value_or("");
}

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
        EXPECT_EQ(text.rfind("{\"accessToken\":", 0), 0u) << text;
    }
    // Bytes that are no UTF-8 cannot be JSON text; the field stays readable all the same.
    const std::string broken = thirdinfoFor({{"username", "ab\xff"}});
    EXPECT_TRUE(nlohmann::json::parse(broken, nullptr, false).is_object()) << broken;
}

TEST_F(WorksRequestTest, SignInDeletesEveryCookieFirstEvenWithoutNetwork) {
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    auto& cookies = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
    ASSERT_FALSE(cookies.cookies().empty());

    HHWebState::webState().setType(1);
    int calls = 0;
    XHLoginModel model;
    model.setUserName("a");
    model.setPwd("b");
    const auto before = service_.requests().size();
    XHVemaroApi::apiLoginWithLoginModel(model, 0, [&](auto, auto) { ++calls; });
    settle();
    EXPECT_TRUE(cookies.cookies().empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(service_.requests().size(), before);
    EXPECT_EQ(toastText(), "网络异常,请检查网络");
}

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
    settle(0.1);
    EXPECT_TRUE(service_.requests().empty());
}

TEST_F(WorksRequestTest, FailuresOfSignInAndOfTheList) {
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    config::settings().requestTimeout = 0.3;
    service_.setDelay(std::chrono::milliseconds(1500));
    std::vector<std::string> logged;
    auto previous = platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });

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

        logged.clear();
        auto list = works();
        EXPECT_EQ(list.error.has_value(), c.listError) << failure;
        if (c.listError) {
            EXPECT_FALSE(list.items);
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.back().rfind("我的场景connectionError = ", 0), 0u) << logged.back();
        } else {
            EXPECT_TRUE(isPlaceholder(list)) << failure;
        }
    }
    platform::setLogSink(previous);
    service_.setFailure(Failure::None);
    EXPECT_EQ((*signIn(config::settings().demoAccount, config::settings().demoPassword)
                    .json)["errorcode"],
              "0");
}

TEST_F(WorksRequestTest, ASignedHeadThatWasTamperedWithIsRefused) {
    config::settings().apiSecret = "0000000000000000000000000000000000000000";
    auto login = signIn(config::settings().demoAccount, config::settings().demoPassword);
    ASSERT_TRUE(login.json);
    EXPECT_NE((*login.json)["errorcode"], "0");
    EXPECT_NE(lastRequest().refusal.find("signature"), std::string::npos) << lastRequest().refusal;
}

TEST(SignedHead, HoldsKeyNonceStampAndTheDigestWithoutTheSecret) {
    platform::RunLoop::main().useManualClock(1765692701.9876);
    const auto& s = config::settings();
    const std::string head = XHVemaroApi::signedHead();
    const std::string signedText =
        "apikey=" + s.apiKey + "&noncestr=" + s.nonce + "&timestamp=1765692701987";
    EXPECT_EQ(head,
              signedText + "&signature=" + getSha1String(signedText + "&apisecret=" + s.apiSecret));
    EXPECT_EQ(head.find(s.apiSecret), std::string::npos);

    platform::RunLoop::main().advance(0.005);
    const std::string later = XHVemaroApi::signedHead();
    EXPECT_NE(later, head);
    EXPECT_EQ(later.substr(0, later.find("&timestamp=")), head.substr(0, head.find("&timestamp=")));
    platform::RunLoop::main().useRealClock();
}

TEST(SignedHead, StampMatchesTheStatisticsStampOfTheSameMoment) {
    platform::RunLoop::main().useManualClock(1765692701.123999);
    XHVemaroApi request;
    const auto stats = nlohmann::json::parse(request.signature());
    const std::string head = XHVemaroApi::signedHead();
    EXPECT_NE(head.find("&timestamp=" + stats["timeStamp"].get<std::string>() + "&"),
              std::string::npos);
    platform::RunLoop::main().useRealClock();
}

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

TEST(AppListAnswer, OddElementsAndFieldsNeverStopTheRestFromLoading) {
    ScopedTimeZone zone("UTC");
    const auto items = XHVemaroApi::appListFromBody(R"({"data":[
        "not a work", 17, null,
        {"id":"1","createtime":"2016-01-05","name":"short time"},
        {"id":2,"createtime":20160105,"viewcount":3.5},
        {"id":"3","createtime":null,"desc":null,"other":{"x":1}},
        [1,2]
    ]})");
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

TEST(AppListAnswer, AnythingWithoutWorksIsThePlaceholder) {
    for (const char* body : {"", "[]", "{}", R"({"data":{}})", R"({"data":[]})", R"({"data":"x"})",
                             R"({"data":[1,"a"]})", "not json"}) {
        const auto items = XHVemaroApi::appListFromBody(body);
        ASSERT_EQ(items.size(), 1u) << body;
        EXPECT_FALSE(items[0]->id()) << body;
    }
}

} // namespace
