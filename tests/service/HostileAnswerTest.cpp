// Answers no real service gives: nested beyond the reader's limit, or redirected to
// another server. Each ends in the request's failure case, with nothing sent elsewhere.
#include "ServiceFixture.h"

#include "platform/foundation/NSError.h"
#include "service/XHVemaroApi.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using platform::NSError;

namespace {

// A loopback server that gives every request the same answer (a redirect, when set, except
// at "/moved") and records what it got.
class FixedServer {
public:
    FixedServer() {
        const auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            seen_.push_back(req.method + " " + req.path +
                            " cookie=" + req.get_header_value("Cookie") + " body=" + req.body);
            const bool redirected = !location_.empty() && req.path != "/moved";
            res.status = redirected ? status_ : 200;
            if (redirected)
                res.set_header("Location", location_);
            res.set_content(body_, "application/json");
        };
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FixedServer() {
        server_.stop();
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(std::string body) {
        std::lock_guard lock(mutex_);
        status_ = 200;
        location_.clear();
        body_ = std::move(body);
    }
    void redirect(int status, std::string location) {
        std::lock_guard lock(mutex_);
        status_ = status;
        location_ = std::move(location);
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    int status_ = 200;
    std::string location_;
    std::string body_;
    std::vector<std::string> seen_;
};

std::string nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct StatisticsAnswer {
    int calls = 0;
    std::optional<nlohmann::json> json;
    std::optional<NSError> error;
    std::optional<platform::NSDate> date;
};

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

    StatisticsAnswer statistics(int type) {
        StatisticsAnswer answer;
        XHVemaroApi::apiRequestDataWithNameId("1042", 0, type,
                                              [&](auto json, auto error, auto date) {
                                                  ++answer.calls;
                                                  answer.json = std::move(json);
                                                  answer.error = std::move(error);
                                                  answer.date = date;
                                              });
        waitFor([&] { return answer.calls > 0; });
        return answer;
    }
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

    FixedServer server_;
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
    FixedServer other;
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

} // namespace
