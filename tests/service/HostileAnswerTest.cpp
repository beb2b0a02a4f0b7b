// Answers no real service gives: nested beyond the reader's limit, or redirected to
// another server. Each ends in the request's failure case, with nothing sent elsewhere.
#include "ServiceFixture.h"
#include "StatisticsCall.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSError.h"
#include "service/XHVemaroApi.h"
#include "tests/support/LoopbackServer.h"

#include <string>
#include <vector>

using platform::NSError;

namespace {

std::string nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct LoginAnswer {
    int calls = 0;
    std::optional<nlohmann::json> json;
    std::optional<NSError> error;
};

class HostileAnswerTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        config::settings().worksBaseUrl = server_.baseUrl();
        config::settings().statsBaseUrl = server_.baseUrl();
    }

    static StatisticsAnswer statistics(int type) { return requestStatistics("1042", 0, type); }
    LoginAnswer signIn() {
        LoginAnswer answer;
        XHLoginModel model;
        model.setUserName("demo@tovira.dev");
        model.setPwd("secret password");
        XHVemaroApi::apiLoginWithLoginModel(model, 0, [&](auto json, auto error) {
            ++answer.calls;
            answer.json = std::move(json);
            answer.error = std::move(error);
        });
        waitFor([&] { return answer.calls > 0; });
        return answer;
    }
    std::optional<std::vector<std::shared_ptr<CellModel>>> works() {
        std::optional<std::vector<std::shared_ptr<CellModel>>> items;
        bool done = false;
        XHVemaroApi::apiGetAppListDataCompletionHandle([&](auto list, auto) {
            items = std::move(list);
            done = true;
        });
        waitFor([&] { return done; });
        return items;
    }

    // Gives every request the same answer, or a redirect, and records what it got.
    testsupport::RecordingServer server_;
};

TEST_F(HostileAnswerTest, AnswersNestedBeyondTheLimitFailAsTextThatIsNotJson) {
    const std::size_t limit = config::settings().maxJsonDepth;
    const std::string entry = R"({"time":"2026-12-14 05","count":3})";
    const struct {
        std::string body;
        bool json;
    } cases[] = {
        {"not json", false},
        // Two objects around the lists and one inside: the limit exactly, and one more.
        {R"({"data":{"timecount":)" + nested(limit - 3, entry) + "}}", true},
        {R"({"data":{"timecount":)" + nested(limit - 2, entry) + "}}", false},
        {R"({"data":{"timecount":[)" + nested(100000) + "]}}", false},
        {R"({"data":)" + std::string(50000, '{') + std::string(50000, '}') + "}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        server_.answer(c.body);

        for (int type : {0, 3}) {
            const auto answer = statistics(type);
            EXPECT_EQ(answer.calls, 1);
            EXPECT_EQ(answer.json.has_value(), c.json) << type;
            EXPECT_FALSE(answer.error) << type;
        }

        const auto login = signIn();
        EXPECT_EQ(login.json.has_value(), c.json);
        if (!c.json) {
            ASSERT_TRUE(login.error);
            EXPECT_EQ(login.error->domain, platform::NSCocoaErrorDomain);
        }

        const auto items = works();
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), 1u);
        EXPECT_FALSE((*items)[0]->id()) << "the placeholder";
    }
}

TEST_F(HostileAnswerTest, ARedirectToAnotherServerIsAConnectionFailure) {
    testsupport::RecordingServer other;
    other.answer(R"({"errorcode":"0","data":{"timecount":[]}})");
    for (int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        server_.redirect(status, other.baseUrl() + "/caught");

        const auto login = signIn();
        EXPECT_EQ(login.calls, 1);
        EXPECT_FALSE(login.json);
        ASSERT_TRUE(login.error);
        EXPECT_EQ(login.error->domain, platform::NSURLErrorDomain);

        const auto answer = statistics(0);
        EXPECT_FALSE(answer.json);
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->domain, platform::NSURLErrorDomain);
        EXPECT_TRUE(answer.date);
    }
    EXPECT_EQ(other.seen(), std::vector<std::string>{}) << "nothing reached the other server";

    // Within the same server a redirect is followed, the form with it.
    server_.redirect(307, "/moved");
    const auto seenBefore = server_.seen().size();
    signIn();
    const auto seen = server_.seen();
    ASSERT_EQ(seen.size(), seenBefore + 2);
    EXPECT_EQ(seen.back().rfind("POST /moved", 0), 0u) << seen.back();
    EXPECT_NE(seen.back().find("secret+password"), std::string::npos) << seen.back();
}

// A works answer is bounded in works, not only in bytes: a few bytes per entry would
// otherwise make a model each. One work more than the setting fails as the list's failure.
TEST_F(HostileAnswerTest, AWorksAnswerOverTheWorksCapFailsLikeAFailedRequest) {
    const std::size_t cap = config::settings().maxWorks;
    const auto entries = [](std::size_t count, const std::string& entry) {
        std::string out = "[";
        for (std::size_t i = 0; i < count; ++i)
            out += (i ? "," : "") + entry;
        return out + "]";
    };
    const auto list = [&](std::size_t count, const std::string& entry) {
        return R"({"errorcode":"0","data":)" + entries(count, entry) + "}";
    };
    const struct {
        const char* name;
        std::string body;
        std::size_t works; // 0: the list fails
    } cases[] = {
        {"the cap of empty works", list(cap, "{}"), cap},
        {"one empty work more", list(cap + 1, "{}"), 0},
        {"one real work more", list(cap + 1, R"({"id":"1","name":"作品"})"), 0},
        {"entries that are no works", list(cap + 1, "0"), 1}, // the placeholder
        {"a later list replaces one at the cap",
         R"({"data":)" + entries(cap, "{}") + R"(,"data":[{"id":"2"}]})", 1},
    };
    std::vector<std::string> logged;
    auto previous = platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.answer(c.body);
        logged.clear();
        std::optional<std::vector<std::shared_ptr<CellModel>>> items;
        std::optional<NSError> error;
        int calls = 0;
        XHVemaroApi::apiGetAppListDataCompletionHandle([&](auto works, auto e) {
            ++calls;
            items = std::move(works);
            error = std::move(e);
        });
        waitFor([&] { return calls > 0; }, 60);
        EXPECT_EQ(calls, 1);
        if (c.works == 0) {
            EXPECT_FALSE(items);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain, platform::NSURLErrorDomain);
            EXPECT_EQ(error->code, platform::NSURLErrorDataLengthExceedsMaximum);
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.back().rfind("我的场景connectionError = ", 0), 0u) << logged.back();
        } else {
            EXPECT_FALSE(error);
            ASSERT_TRUE(items);
            EXPECT_EQ(items->size(), c.works);
        }
    }
    platform::setLogSink(previous);
}

} // namespace
