// Answers no real service gives: nested beyond the reader's limit, or redirected to
// another server. Each ends in the request's failure case, with nothing sent elsewhere.
#include "ServiceFixture.h"
#include "StatisticsCall.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURLSession.h"
#include "service/XHVemaroApi.h"
#include "tests/support/HeldWorkers.h"
#include "tests/support/LoopbackServer.h"

#include <future>
#include <string>
#include <vector>

using platform::NSError;

namespace {

// Wraps inner in depth pairs of brackets; for example, nested(2, "x") gives [[x]].
std::string nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// A statistics answer of `count` hourly entries, each padded with `padding` bytes.
std::string entries(std::size_t count, std::size_t padding = 0) {
    // Every entry repeats the same time and count; only the number of entries and the padding
    // change the answer's size.
    std::string body = R"({"errorcode":"0","data":{"timecount":[)";
    for (std::size_t i = 0; i < count; ++i) {
        body += i ? "," : "";
        body += R"({"time":"2026-12-14 05","count":3,"pad":")" + std::string(padding, 'x') + "\"}";
    }
    return body + "]}}";
}

// Records what one sign-in callback delivered and how many times it ran.
struct LoginAnswer {
    int calls = 0;
    std::optional<nlohmann::json> json;
    std::optional<NSError> error;
};

class HostileAnswerTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // The fixture sends every request to the recording server, and each test sets the answer
        // that server gives.
        config::settings().worksBaseUrl = server_.baseUrl();
        config::settings().statsBaseUrl = server_.baseUrl();
    }

    // Always asks for name id 1042 at 0; only the type varies.
    static StatisticsAnswer statistics(int type) { return requestStatistics("1042", 0, type); }
    // Starts a sign-in with fixed credentials and blocks until its callback has run.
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
    // Returns whatever list the callback delivered, which is empty if it delivered none; the error
    // is ignored.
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
    // For a limit of 64, for example, the passing case nests 61 lists and the failing case nests
    // 62.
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

        // Types 0 and 3 must treat the same body alike: one callback, no error, and JSON only when
        // the body is readable.
        for (int type : {0, 3}) {
            const auto answer = statistics(type);
            EXPECT_EQ(answer.calls, 1);
            EXPECT_EQ(answer.json.has_value(), c.json) << type;
            EXPECT_FALSE(answer.error) << type;
        }

        const auto login = signIn();
        EXPECT_EQ(login.json.has_value(), c.json);
        // A sign-in that cannot read its answer reports a Cocoa-domain error, whereas statistics
        // just delivers no JSON.
        if (!c.json) {
            ASSERT_TRUE(login.error);
            EXPECT_EQ(login.error->domain, platform::NSCocoaErrorDomain);
        }

        // Whatever the body, the works list comes back as a single item with no id.
        const auto items = works();
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), 1u);
        EXPECT_FALSE((*items)[0]->id()) << "the placeholder";
    }
}

TEST_F(HostileAnswerTest, ARedirectToAnotherServerIsAConnectionFailure) {
    // A second server that the redirects point at; it must never receive a request.
    testsupport::RecordingServer other;
    other.answer(R"({"errorcode":"0","data":{"timecount":[]}})");
    for (int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        // Each of 301, 302, 307 and 308 points at the other server. Every call must fail in the
        // URL error domain rather than follow the redirect.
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
        // Even a failed statistics call delivers a date.
        EXPECT_TRUE(answer.date);
    }
    EXPECT_EQ(other.seen(), std::vector<std::string>{}) << "nothing reached the other server";

    // Within the same server a redirect is followed, the form with it.
    server_.redirect(307, "/moved");
    // Counting the requests seen so far shows that a redirected sign-in adds exactly two: the
    // first POST and the one that follows the redirect.
    const auto seenBefore = server_.seen().size();
    signIn();
    const auto seen = server_.seen();
    ASSERT_EQ(seen.size(), seenBefore + 2);
    // The followed request stays a POST to /moved and still carries the form, with the password's
    // space encoded as +.
    EXPECT_EQ(seen.back().rfind("POST /moved", 0), 0u) << seen.back();
    EXPECT_NE(seen.back().find("secret+password"), std::string::npos) << seen.back();
}

TEST_F(HostileAnswerTest, LongAnswersAndStatisticsWithTooManyEntriesReadAsNotJson) {
    // Lowers the entry cap to 100 and checks the two byte limits the cases rely on: 256 KiB for
    // statistics and 64 KiB for sign-in.
    settings_.app().maxStatisticsEntries = 100;
    ASSERT_EQ(settings_.app().maxStatisticsAnswerBytes, 256u << 10);
    ASSERT_EQ(settings_.app().maxSignInAnswerBytes, 64u << 10);
    // 101 entries exceed the statistics entry cap, but sign-in still reads them. One entry padded
    // with 200 KiB fits 256 KiB but not 64 KiB. 200000 entries fail both.
    const struct {
        const char* what;
        std::string body;
        bool statistics; // read as JSON
        bool signIn;
    } cases[] = {
        {"as many entries as allowed", entries(100), true, true},
        {"one entry more", entries(101), false, true},
        {"a statistics answer's length", entries(1, 200 << 10), true, false},
        {"8 MB of entries", entries(200000, 10), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.answer(c.body);
        for (int type : {0, 3}) {
            const auto answer = statistics(type);
            EXPECT_EQ(answer.calls, 1);
            EXPECT_EQ(answer.json.has_value(), c.statistics) << type;
            EXPECT_FALSE(answer.error) << type;
        }
        const auto login = signIn();
        EXPECT_EQ(login.calls, 1);
        EXPECT_EQ(login.json.has_value(), c.signIn);
        if (!c.signIn) {
            ASSERT_TRUE(login.error);
            EXPECT_EQ(login.error->domain, platform::NSCocoaErrorDomain);
        }
    }
}

TEST_F(HostileAnswerTest, LongAnswersAreReadOffTheMainThreadAndCompleteInTheOrderTheyArrived) {
    // Every worker waits, so that reading on a worker cannot end before the test allows.
    testsupport::HeldWorkers held;

    // Callback labels, in the order they ran on the main loop.
    std::vector<std::string> completed;
    // Waits until the session has no transfer running, then runs the main loop's pending work ten
    // times, so any completion that is ready gets the chance to run.
    auto arrive = [&] {
        waitFor([] { return platform::NSURLSession::sharedSession().runningTransfers() == 0; });
        for (int turn = 0; turn < 10; ++turn)
            platform::RunLoop::main().runPending();
    };
    // 100 entries padded with 200 bytes each. While the workers are held, such an answer must not
    // complete on the main loop.
    server_.answer(entries(100, 200)); // over 16 KiB
    XHVemaroApi::apiRequestDataWithNameId("1042", 0, 0, [&](auto json, auto error, auto) {
        completed.push_back(json && !error ? "long statistics" : "?");
    });
    arrive();
    EXPECT_TRUE(completed.empty()) << "read on a worker";

    // Later calls go to a port where nobody listens, so they fail with no body to read.
    const testsupport::PortWithNobodyListening refusing;
    config::settings().statsBaseUrl = refusing.baseUrl();
    config::settings().worksBaseUrl = refusing.baseUrl();
    XHVemaroApi::apiRequestDataWithNameId("1042", 0, 0, [&](auto json, auto error, auto) {
        completed.push_back(!json && error ? "failed statistics" : "?");
    });
    XHLoginModel model;
    XHVemaroApi::apiLoginWithLoginModel(model, 0, [&](auto json, auto error) {
        completed.push_back(!json && error ? "failed sign-in" : "?");
    });
    arrive();
    EXPECT_TRUE(completed.empty()) << "failures wait for the answer before them";

    // Releasing the workers lets the long read finish; both failures must still complete after it,
    // in the order the calls were made.
    held.release();
    waitFor([&] { return completed.size() == 3; });
    settle();
    EXPECT_EQ(completed,
              (std::vector<std::string>{"long statistics", "failed statistics", "failed sign-in"}));
}

// The first request is answered on a connection kept alive, which the service then closes
// once it has read the second.
TEST_F(ServiceFixture, ACallWhoseKeptAliveConnectionDiesReachesTheServiceOnceAndFails) {
    // Uses ServiceFixture directly; each case gets its own KeptAliveServer instead of the
    // recording server.
    XHLoginModel model;
    model.setUserName("demo@tovira.dev");
    model.setPwd("secret password");
    const struct {
        const char* what;
        std::function<void(std::function<void(bool json, std::optional<NSError>)>)> call;
    } cases[] = {
        {"statistics",
         [](auto done) {
             XHVemaroApi::apiRequestDataWithNameId(
                 "1042", 0, 0,
                 [done](auto json, auto error, auto) { done(json.has_value(), error); });
         }},
        {"sign-in",
         [&model](auto done) {
             XHVemaroApi::apiLoginWithLoginModel(
                 model, 0, [done](auto json, auto error) { done(json.has_value(), error); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::KeptAliveServer service(R"({"errorcode":"0","data":{"timecount":[]}})");
        // Arrivals are counted from 1: only the first request gets an answer, and every later one
        // has its connection closed.
        service.setReply([](int arrival) {
            return arrival == 1 ? testsupport::KeptAliveServer::Reply::Answer
                                : testsupport::KeptAliveServer::Reply::Close;
        });
        config::settings().statsBaseUrl = service.baseUrl();
        config::settings().worksBaseUrl = service.baseUrl();

        int calls = 0;
        bool json = false;
        std::optional<NSError> error;
        auto record = [&](bool j, std::optional<NSError> e) {
            ++calls;
            json = j;
            error = std::move(e);
        };
        c.call(record);
        // The first call succeeds and leaves its connection open for the second.
        waitFor([&] { return calls == 1; });
        EXPECT_TRUE(json);

        c.call(record);
        waitFor([&] { return calls == 2; });
        // settle lets any late extra callback run, so a count still at 2 shows the failure was
        // reported once.
        settle();
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(json);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, platform::NSURLErrorDomain);
        // Two arrivals mean the failed request was not sent again on a fresh connection.
        EXPECT_EQ(service.arrivals(), 2);
    }
}

// A works answer is bounded in works, not only in bytes: a few bytes per entry would
// otherwise make a model each. One work more than the setting fails as the list's failure.
TEST_F(HostileAnswerTest, AWorksAnswerOverTheWorksCapFailsLikeAFailedRequest) {
    const std::size_t cap = config::settings().maxWorks;
    // Shadows the file-level entries helper: this one builds a JSON list of count copies of entry.
    const auto entries = [](std::size_t count, const std::string& entry) {
        std::string out = "[";
        for (std::size_t i = 0; i < count; ++i)
            out += (i ? "," : "") + entry;
        return out + "]";
    };
    const auto list = [&](std::size_t count, const std::string& entry) {
        return R"({"errorcode":"0","data":)" + entries(count, entry) + "}";
    };
    // cap+1 works fail whether they are empty or real. cap+1 entries that are not objects make no
    // works and leave the placeholder. With two data keys, the later one, holding a single work,
    // is what counts.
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
    // Captures log lines for the failure check and keeps the previous sink so it can be restored
    // at the end.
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
            // Over the cap, the list's failure reports the URL error for data exceeding its
            // maximum length, and the last log line starts with the list's connection-error
            // prefix.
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
