/*
 * Checks the works side of the development service. It covers sign-in by account and by social
 * platform, session cookies with their expiry and bound, the signed head each request carries, the
 * works list with its varied shapes, the pages and images it points to, and what the request
 * record keeps. The fixture helpers signIn, appList, postForm and demoCookie send the requests.
 * Head holds apikey, noncestr, timestamp and signature and renders them as form or query text, and
 * each refusal case changes one part of a default Head. Error codes group the refusals: 1001
 * signature, 1002 key or nonce, 1003 time stamp, 1004 malformed form, 2001 credentials, 3001
 * session.
 */
#include <map>
#include <regex>

#include "DevServiceTestSupport.h"

namespace devservice::testing {
namespace {

using std::chrono::minutes;

class WorksServiceTest : public DevServiceTest {
protected:
    // The demo account, password, api key, nonce and secret used below all come from these
    // settings.
    const config::Settings& settings = config::settings();
};

// A demo sign-in must answer errorcode 0 with the demo name and the served avatar. It must set a
// session cookie of 32 hex digits with Path=/ and HttpOnly. A fresh cookie must then list the
// sample works in their fixed order.
TEST_F(WorksServiceTest, SignInSetsASessionCookieThatOpensTheWorksList) {
    const auto result = signIn(settings.demoAccount, settings.demoPassword);
    ASSERT_TRUE(result);
    const auto answer = parsed(result);
    EXPECT_EQ(answer["errorcode"], "0");
    EXPECT_EQ(answer["data"]["name"], sample::demoName);
    EXPECT_EQ(answer["data"]["avatar"], service.baseUrl() + "/images/avatar.png");
    EXPECT_TRUE(std::regex_match(result->get_header_value("Set-Cookie"),
                                 std::regex("tovira_session=[0-9a-f]{32}; Path=/; HttpOnly")));

    const auto list = appList(demoCookie());
    const auto works = parsed(list);
    EXPECT_EQ(works["errorcode"], "0");
    ASSERT_TRUE(works["data"].is_array());
    ASSERT_EQ(works["data"].size(), sample::workIds.size());
    for (std::size_t i = 0; i < sample::workIds.size(); ++i) {
        EXPECT_EQ(works["data"][i]["id"], sample::workIds[i]);
    }
}

// Each demoCookie call signs in anew; the first cookie must still open the list after the second
// sign-in, so a new session does not end an older one.
TEST_F(WorksServiceTest, EachSignInGetsItsOwnSession) {
    const std::string first = demoCookie();
    const std::string second = demoCookie();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(parsed(appList(first))["errorcode"], "0");
}

TEST_F(WorksServiceTest, SignInRefusals) {
    // Starts from a default Head and applies one change, so each case differs from a valid head in
    // a single way.
    auto head = [](auto change) {
        Head h;
        change(h);
        return h;
    };
    const struct {
        const char* what;
        Head head;
        std::string email;
        std::string password;
        const char* errorcode;
    } cases[] = {
        {"tampered signature", head([](Head& h) { h.signature = sha1("tampered"); }),
         settings.demoAccount, settings.demoPassword, "1001"},
        {"signature over another time stamp", head([](Head& h) {
             // The signature is made over a time stamp one second later than the one sent. It is
             // well formed for the real secret, yet it does not match the head it travels with.
             Head other = h;
             other.timestamp = millisFromNow(std::chrono::seconds(1));
             h.signature = sha1("apikey=" + h.apikey + "&noncestr=" + h.noncestr + "&timestamp=" +
                                other.timestamp + "&apisecret=" + config::settings().apiSecret);
         }),
         settings.demoAccount, settings.demoPassword, "1001"},
        {"wrong apikey", head([](Head& h) { h.apikey = "WRONGAPIKEYXXXX"; }), settings.demoAccount,
         settings.demoPassword, "1002"},
        {"wrong nonce", head([](Head& h) { h.noncestr = "wrong"; }), settings.demoAccount,
         settings.demoPassword, "1002"},
        {"stale time stamp", head([](Head& h) { h.timestamp = millisFromNow(-minutes(10)); }),
         settings.demoAccount, settings.demoPassword, "1003"},
        {"time stamp from the future",
         head([](Head& h) { h.timestamp = millisFromNow(minutes(10)); }), settings.demoAccount,
         settings.demoPassword, "1003"},
        {"time stamp in seconds", head([](Head& h) { h.timestamp = h.timestamp.substr(0, 10); }),
         settings.demoAccount, settings.demoPassword, "1003"},
        {"wrong password", Head{}, settings.demoAccount, settings.demoPassword + "x", "2001"},
        {"unknown account", Head{}, "nobody@tovira.dev", settings.demoPassword, "2001"},
    };
    // Every refusal must give no data and no Set-Cookie, and the single recorded request must
    // carry its refusal. A wrong password and an unknown account share 2001, so the answer does
    // not tell them apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearRequests();
        const auto result = signIn(c.email, c.password, c.head);
        ASSERT_TRUE(result);
        const auto answer = parsed(result);
        EXPECT_EQ(answer["errorcode"], c.errorcode);
        EXPECT_FALSE(answer.contains("data"));
        EXPECT_FALSE(result->has_header("Set-Cookie"));
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_FALSE(service.requests()[0].refusal.empty());
    }
}

// Four minutes off in either direction is inside the accepted window; the refusal cases use ten.
TEST_F(WorksServiceTest, TimeStampsAFewMinutesOffAreAccepted) {
    for (const auto offset : {-minutes(4), minutes(4)}) {
        Head head;
        head.timestamp = millisFromNow(offset);
        EXPECT_EQ(parsed(signIn(settings.demoAccount, settings.demoPassword, head))["errorcode"],
                  "0");
    }
}

// Each of these gets 1004: a head without signature, a head with no email or password, and a
// complete form sent as application/json.
TEST_F(WorksServiceTest, MalformedSignInIsRefused) {
    const std::string account =
        "&email=" + escape(settings.demoAccount) + "&password=" + escape(settings.demoPassword);
    const std::string noSignature = "apikey=" + settings.apiKey + "&noncestr=" + settings.nonce +
                                    "&timestamp=" + millisFromNow() + account;
    EXPECT_EQ(parsed(postForm("/api/user/applogin", noSignature))["errorcode"], "1004");
    EXPECT_EQ(parsed(postForm("/api/user/applogin", Head{}.text()))["errorcode"], "1004");
    EXPECT_EQ(parsed(postForm("/api/user/applogin", Head{}.text() + account,
                              "application/json"))["errorcode"],
              "1004");
}

// A missing or unknown session gives 3001. With a valid session the head is still checked, giving
// 1001 or 1003.
TEST_F(WorksServiceTest, WorksListRefusals) {
    const std::string cookie = demoCookie();
    Head tampered;
    tampered.signature = sha1("tampered");
    Head stale;
    stale.timestamp = millisFromNow(-minutes(10));
    const struct {
        const char* what;
        std::string cookie;
        Head head;
        const char* errorcode;
    } cases[] = {
        {"no cookie", "", Head{}, "3001"},
        {"unknown session", std::string(sample::sessionCookie) + "=0123456789abcdef", Head{},
         "3001"},
        {"signed-in but tampered signature", cookie, tampered, "1001"},
        {"signed-in but stale time stamp", cookie, stale, "1003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = parsed(appList(c.cookie, c.head));
        EXPECT_EQ(answer["errorcode"], c.errorcode);
        EXPECT_FALSE(answer.contains("data"));
    }
}

// Shifts the service clock and signs with the shifted time, so only session age decides. At 23 h
// the session is in use. At 46 h it still works, because the 23 h use renewed it. At 24 h and one
// second after that last use it has ended, and moving the clock back to 0 does not revive it.
TEST_F(WorksServiceTest, SessionsEndAfterADayUnused) {
    using std::chrono::hours;
    const std::string cookie = demoCookie();
    ASSERT_FALSE(cookie.empty());
    // The service's clock moves; the client signs with it.
    auto listAt = [&](std::chrono::seconds ahead) {
        service.setTimeShift(ahead);
        Head head;
        head.timestamp = millisFromNow(ahead);
        return parsed(appList(cookie, head))["errorcode"];
    };
    EXPECT_EQ(listAt(hours(23)), "0");
    EXPECT_EQ(listAt(hours(46)), "0") << "each use starts the day again";
    EXPECT_EQ(listAt(hours(46 + 24) + std::chrono::seconds(1)), "3001");
    EXPECT_EQ(listAt(hours(0)), "3001") << "an ended session stays ended";
}

// With maxSessions 2, a third sign-in must end the least recently used session. Using first after
// second makes second the oldest, so second gets 3001 while first and third still work.
TEST(WorksSessionBoundTest, BeyondTheBoundTheSessionUnusedLongestEnds) {
    ServiceLimits limits;
    limits.maxSessions = 2;
    DevService service(limits);
    ASSERT_NE(service.start(0), 0);
    const auto& settings = config::settings();
    httplib::Client client("127.0.0.1", service.port());
    // Keeps httplib from encoding again a query that Head text and escape have already escaped.
    client.set_url_encode(false);
    auto signIn = [&] {
        const auto result = client.Post("/api/user/applogin",
                                        Head{}.text() + "&email=" + escape(settings.demoAccount) +
                                            "&password=" + escape(settings.demoPassword),
                                        "application/x-www-form-urlencoded");
        // Keeps only name=value from Set-Cookie, cut at the first semicolon; a failed post gives
        // an empty cookie.
        const std::string header = result ? result->get_header_value("Set-Cookie") : "";
        return header.substr(0, header.find(';'));
    };
    auto errorcode = [&](const std::string& cookie) {
        return parsed(client.Get(("/api/app/applist?" + Head{}.text()).c_str(),
                                 {{"Cookie", cookie}}))["errorcode"];
    };
    const std::string first = signIn();
    const std::string second = signIn();
    EXPECT_EQ(errorcode(first), "0"); // the first is now the more recently used
    const std::string third = signIn();
    EXPECT_EQ(service.sessionCount(), 2u);
    EXPECT_EQ(errorcode(second), "3001");
    EXPECT_EQ(errorcode(first), "0");
    EXPECT_EQ(errorcode(third), "0");
}

// The empty account signs in with a null avatar. Its cookie lists an empty array, not a missing
// data member.
TEST_F(WorksServiceTest, AccountWithoutWorksHasNoAvatarAndAnEmptyList) {
    const auto result = signIn(std::string(sample::emptyAccount), settings.demoPassword);
    const auto answer = parsed(result);
    ASSERT_EQ(answer["errorcode"], "0");
    EXPECT_EQ(answer["data"]["name"], sample::emptyName);
    EXPECT_TRUE(answer["data"]["avatar"].is_null());
    const std::string header = result->get_header_value("Set-Cookie");
    const auto works = parsed(appList(header.substr(0, header.find(';'))));
    EXPECT_EQ(works["errorcode"], "0");
    EXPECT_EQ(works["data"], nlohmann::json::array());
}

// A password holding &, =, a blank, + and % must reach the parsed form intact, and the form's
// field order must be kept. The body keeps the escapes as the client sent them, with the blank as
// %20.
TEST_F(WorksServiceTest, SignInIsRecordedAsSent) {
    const std::string password = "a&b= c+d%";
    service.clearRequests();
    signIn(settings.demoAccount, password);
    const auto recorded = service.requests();
    ASSERT_EQ(recorded.size(), 1u);
    const auto& request = recorded[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/user/applogin");
    std::vector<std::string> names;
    for (const auto& field : request.form) {
        names.push_back(field.first);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"apikey", "noncestr", "timestamp", "signature",
                                               "email", "password"}));
    EXPECT_EQ(fieldValue(request.form, "password"), password);
    EXPECT_NE(request.body.find("password=a%26b%3D%20c%2Bd%25"), std::string::npos);
    EXPECT_EQ(request.status, 200);
}

// The record must keep the target exactly as sent, the timestamp parsed from the query, the cookie
// by name, and no refusal for an accepted request.
TEST_F(WorksServiceTest, WorksListRequestIsRecordedWithTargetAndCookie) {
    const std::string cookie = demoCookie();
    service.clearRequests();
    Head head;
    appList(cookie, head);
    const auto recorded = service.requests();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].target, "/api/app/applist?" + head.text());
    EXPECT_EQ(fieldValue(recorded[0].query, "timestamp"), head.timestamp);
    const auto eq = cookie.find('=');
    EXPECT_EQ(fieldValue(recorded[0].cookies, cookie.substr(0, eq)), cookie.substr(eq + 1));
    EXPECT_TRUE(recorded[0].refusal.empty());
    // Only what the client sent: not the addresses that httplib adds as headers.
    EXPECT_EQ(headerValue(recorded[0].headers, "REMOTE_ADDR"), std::nullopt);
    EXPECT_EQ(headerValue(recorded[0].headers, "cookie"), cookie);
}

// Builds a social callback form: a valid default head, then openid, a display name, a logo
// address, the platform code, an optional unionid, regfrom and a JSON thirdinfo.
std::string socialForm(const std::string& third, bool withUnionid,
                       const std::string& openid = "openid-1") {
    std::string form = Head{}.text() + "&openid=" + escape(openid) + "&name=" + escape("微信用户") +
                       "&logo=" + escape("http://img.example/a.png") + "&third=" + third;
    if (withUnionid) {
        form += "&unionid=union-1";
    }
    return form + "&regfrom=MOBILE&thirdinfo=" +
           escape(R"({"accessToken":"t","username":"u","usid":"s"})");
}

// WX requires unionid while QQ and WB do not. An unknown platform, an empty openid or a missing
// thirdinfo give 1004. Only successes set a cookie and echo the name and logo as name and avatar.
TEST_F(WorksServiceTest, SocialSignIn) {
    const struct {
        const char* what;
        std::string form;
        const char* errorcode;
    } cases[] = {
        {"WeChat", socialForm("WX", true), "0"},
        {"QQ", socialForm("QQ", false), "0"},
        {"Weibo", socialForm("WB", false), "0"},
        {"WeChat without unionid", socialForm("WX", false), "1004"},
        {"unknown platform", socialForm("FB", false), "1004"},
        {"empty openid", socialForm("QQ", false, ""), "1004"},
        {"no thirdinfo",
         socialForm("QQ", false).substr(0, socialForm("QQ", false).find("&thirdinfo")), "1004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = postForm("/api/user/thirdcallback", c.form);
        const auto answer = parsed(result);
        EXPECT_EQ(answer["errorcode"], c.errorcode);
        EXPECT_EQ(result->has_header("Set-Cookie"), std::string(c.errorcode) == "0");
        if (std::string(c.errorcode) == "0") {
            EXPECT_EQ(answer["data"]["name"], "微信用户");
            EXPECT_EQ(answer["data"]["avatar"], "http://img.example/a.png");
        }
    }
}

TEST_F(WorksServiceTest, SocialSignInChecksTheHeadAndOpensTheWorksList) {
    Head tampered;
    tampered.signature = sha1("tampered");
    const std::string form = socialForm("QQ", false);
    // Replaces only the head: everything from "&openid" on is kept from the valid form.
    const std::string tamperedForm = tampered.text() + form.substr(form.find("&openid"));
    EXPECT_EQ(parsed(postForm("/api/user/thirdcallback", tamperedForm))["errorcode"], "1001");

    const auto result = postForm("/api/user/thirdcallback", form);
    const std::string header = result->get_header_value("Set-Cookie");
    EXPECT_EQ(parsed(appList(header.substr(0, header.find(';'))))["data"].size(),
              sample::workIds.size());
}

// Each of the four works has a different shape: desc as text, absent, null or empty, and viewcount
// as number or text, with an extra publish key. The first card must not be work 0. Every work
// needs a createtime with milliseconds and Z, a text name, and imgPath and previewurl under the
// base URL that answer 200.
TEST_F(WorksServiceTest, WorksListShowsTheShapesClientsMustHandle) {
    const auto list = parsed(appList(demoCookie()))["data"];
    ASSERT_EQ(list.size(), 4u);
    std::map<std::string, nlohmann::json> works;
    for (const auto& work : list) {
        works[work["id"].get<std::string>()] = work;
    }
    // Four distinct ids are required; a duplicate id would shrink the map and fail here.
    ASSERT_EQ(works.size(), 4u);
    EXPECT_NE(list[0]["id"], "0") << "the first card opens a work's statistics";
    EXPECT_TRUE(works["0"]["desc"].is_string());
    EXPECT_FALSE(works["1042"].contains("desc"));
    EXPECT_TRUE(works["1042"]["viewcount"].is_number());
    EXPECT_TRUE(works["1042"].contains("publish")); // a key that names no field
    EXPECT_TRUE(works["2077"]["desc"].is_null());
    EXPECT_TRUE(works["2077"]["viewcount"].is_string());
    EXPECT_EQ(works["3150"]["desc"], "");
    EXPECT_EQ(works["0"]["createtime"], "2016-01-05T18:30:00.000Z");
    const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& work : list) {
        SCOPED_TRACE(work["id"].get<std::string>());
        EXPECT_TRUE(std::regex_match(work["createtime"].get<std::string>(), isoTime));
        EXPECT_TRUE(work["name"].is_string());
        for (const char* key : {"imgPath", "previewurl"}) {
            const std::string address = work[key];
            ASSERT_TRUE(address.starts_with(service.baseUrl())) << address;
            const auto served = get(address.substr(service.baseUrl().size()));
            ASSERT_TRUE(served);
            EXPECT_EQ(served->status, 200);
        }
    }
}

// Every image path, including the .jpg banners, must be served as PNG, judged by Content-Type and
// the PNG signature bytes. The preview for work 2077 must contain a given text and its cover's
// address. Unknown previews, covers and paths must give 404.
TEST_F(WorksServiceTest, PagesAndImagesAreServed) {
    const std::string pngSignature = "\x89PNG\r\n\x1a\n";
    for (const std::string path :
         {"/images/avatar.png", "/images/cover/0.png", "/ToviraApp/banner1.jpg",
          "/ToviraApp/banner2.jpg", "/ToviraApp/banner3.jpg"}) {
        const auto result = get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png") << path;
        EXPECT_TRUE(result->body.starts_with(pngSignature)) << path;
    }
    const auto page = get("/preview/2077");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("年终答谢晚宴"), std::string::npos);
    EXPECT_NE(page->body.find(service.baseUrl() + "/images/cover/2077.png"), std::string::npos);

    for (const std::string path : {"/preview/999", "/images/cover/999.png", "/nothing"}) {
        const auto missing = get(path);
        ASSERT_TRUE(missing) << path;
        EXPECT_EQ(missing->status, 404) << path;
    }
}

} // namespace
} // namespace devservice::testing
