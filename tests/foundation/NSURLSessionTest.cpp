/*
 * Exercises NSURLSession::sharedSession against a loopback HTTP server whose routes are set up in
 * SetUp, plus support servers that keep connections alive, hold answers or record what arrives.
 * load starts a data task and runs the main RunLoop until its handler sets result.done, for up to
 * 10 seconds, and records whether the handler ran on the main thread. Limits are changed through
 * settings_, and environment_ points XDG_DATA_HOME at a temporary folder. TearDown lets /slow
 * handlers finish, stops the server and waits for pending atomic file writes.
 */
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

using testsupport::Gauge;
using testsupport::KeptAliveServer;
using testsupport::PortWithNobodyListening;
using testsupport::RecordingServer;
using Reply = KeptAliveServer::Reply;

// Each optional stays empty unless the handler passes that part; done tells a completed task from
// one that timed out.
struct Result {
    bool done = false;
    bool onMainThread = false;
    std::optional<std::string> data;
    std::optional<NSHTTPURLResponse> response;
    std::optional<NSError> error;
};

class NSURLSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.set("XDG_DATA_HOME", dir_);

        auto& http = server_.http();
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        http.Get("/empty",
                 [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        http.Get("/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc123; Path=/; HttpOnly");
            res.set_content("ok", "text/plain");
        });
        http.Get("/whoami", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        // Sets the cookies <prefix><from> ... <prefix><to - 1>.
        http.Get("/cookies", [](const httplib::Request& req, httplib::Response& res) {
            // For example, prefix=c&from=0&to=3 sets c0, c1 and c2 as separate Set-Cookie headers.
            const std::string prefix = req.get_param_value("prefix");
            for (int i = std::stoi(req.get_param_value("from"));
                 i < std::stoi(req.get_param_value("to")); ++i)
                res.headers.emplace("Set-Cookie", prefix + std::to_string(i) + "=v; Path=/");
            res.set_content("ok", "text/plain");
        });
        // Answers only when the test is over, long after any timeout the test sets.
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(slowMutex_);
            // The handler blocks until TearDown sets testOver_, so no request to /slow gets an
            // answer while the test runs.
            slowReleased_.wait(lock, [this] { return testOver_; });
            res.set_content("late", "text/plain");
        });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // GET and POST share this handler, which takes status and Location from the query, for
        // example code=307&to=/echo.
        const auto redirect = [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("code"));
            res.set_header("Location", req.get_param_value("to"));
        };
        http.Get("/redirect", redirect);
        http.Post("/redirect", redirect);
        http.Get("/status500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"error\":1}", "application/json");
        });
        server_.start();
        port_ = server_.port();
    }

    void TearDown() override {
        {
            std::lock_guard lock(slowMutex_);
            // Set under the mutex before the notify so that a waiting handler cannot miss the
            // wake-up. This must come before stop, which would otherwise wait on blocked handlers.
            testOver_ = true;
        }
        slowReleased_.notify_all();
        server_.stop();
        // The cookie file is saved by its writer thread, maybe still in this folder.
        AtomicFileWriter::waitForAll();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    Result load(NSURLRequest request) {
        Result result;
        NSURLSession::sharedSession().dataTaskWithRequest(
            request, [&](auto data, auto response, auto error) {
                result.done = true;
                result.onMainThread = RunLoop::main().isMainThread();
                result.data = std::move(data);
                result.response = std::move(response);
                result.error = std::move(error);
            });
        // A timeout fails the test but still returns the result, with done false.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.done; }, 10.0));
        return result;
    }
    Result get(const std::string& path, double timeout = 10) {
        return load(NSURLRequest::requestWithURL(url(path), timeout));
    }

    testsupport::TemporaryFolder folder_{"tovira-url"};
    // Valid because folder_ is declared, and so built, before this reference.
    const std::filesystem::path& dir_ = folder_.path();
    testsupport::ScopedEnvironment environment_;
    testsupport::LoopbackServer server_;
    int port_ = 0;
    ScopedSettings settings_;
    std::mutex slowMutex_;
    std::condition_variable slowReleased_;
    bool testOver_ = false;
};

TEST_F(NSURLSessionTest, DeliversTheBodyAndStatusOnTheMainThread) {
    auto result = get("/hello");
    EXPECT_TRUE(result.onMainThread);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.data, "hello");
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode, 200);
}

TEST_F(NSURLSessionTest, AnEmptyAnswerIsAPresentEmptyBody) {
    auto result = get("/empty");
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.data, "");
}

TEST_F(NSURLSessionTest, AnErrorStatusIsStillAnAnswer) {
    auto result = get("/status500");
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.data, "{\"error\":1}");
    EXPECT_EQ(result.response->statusCode, 500);
}

TEST_F(NSURLSessionTest, PostsTheBodyAsAFormByDefault) {
    auto request = NSURLRequest::requestWithURL(url("/echo"));
    request.httpMethod = "POST";
    request.httpBody = "a=1&b=%26";
    auto result = load(request);
    EXPECT_EQ(result.data, "application/x-www-form-urlencoded|a=1&b=%26");
}

TEST_F(NSURLSessionTest, FailuresComeBackAsErrorsWithoutABody) {
    // 1024 bytes is below the 4096-byte body of /big, so that answer exceeds the maximum.
    settings_.changePlatform([](auto& s) { s.maxBodyBytes = 1024; });
    const PortWithNobodyListening refusing;
    const int closedPort = refusing.port();
    struct Case {
        std::string url;
        double timeout;
        long code;
    } cases[] = {
        {url("/slow"), 0.2, NSURLErrorTimedOut},
        {url("/big"), 10, NSURLErrorDataLengthExceedsMaximum},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 10, NSURLErrorCannotConnectToHost},
        {"file:///etc/passwd", 10, NSURLErrorUnsupportedURL},
        {"ftp://127.0.0.1/", 10, NSURLErrorUnsupportedURL},
    };
    for (const auto& c : cases) {
        auto result = load(NSURLRequest::requestWithURL(c.url, c.timeout));
        EXPECT_FALSE(result.data) << c.url;
        ASSERT_TRUE(result.error) << c.url;
        EXPECT_EQ(result.error->domain, NSURLErrorDomain) << c.url;
        EXPECT_EQ(result.error->code, c.code) << c.url << " " << result.error->message;
    }
    // The loader keeps working after every failure.
    EXPECT_EQ(get("/hello").data, "hello");
}

TEST_F(NSURLSessionTest, CookiesAreKeptSentAndDeleted) {
    auto& storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    storage.deleteAllCookies();
    EXPECT_EQ(get("/whoami").data, "");

    get("/login");
    EXPECT_EQ(get("/whoami").data, "session=abc123");
    auto cookies = storage.cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, "session");
    EXPECT_TRUE(cookies[0].httpOnly);

    const auto file = paths::dataDir() / "cookies";
    // The cookie file is written by a writer thread, so the test waits for it before stat.
    AtomicFileWriter::waitForAll();
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the owner may read or write the saved cookies.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    storage.deleteAllCookies();
    EXPECT_TRUE(storage.cookies().empty());
    EXPECT_EQ(get("/whoami").data, "");
}

TEST_F(NSURLSessionTest, ManyTransfersAtOnceEachCompleteOnce) {
    int done = 0;
    for (int i = 0; i < 20; ++i)
        NSURLSession::sharedSession().dataTaskWithRequest(
            NSURLRequest::requestWithURL(url("/hello")), [&](auto data, auto, auto) {
                EXPECT_EQ(data, "hello");
                ++done;
            });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done == 20; }, 10.0));
    // Idling afterwards shows that no handler is called a second time.
    EXPECT_TRUE(testsupport::runUntilIdle());
    EXPECT_EQ(done, 20);
}

TEST_F(NSURLSessionTest, AHostSettingManyCookiesLosesItsOldestAndAFullJarKeepsAnEvenShare) {
    settings_.changePlatform([](auto& s) {
        s.maxCookiesPerHost = 30;
        s.maxCookies = 21;
    });
    auto& storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    storage.deleteAllCookies();
    get("/login"); // the one cookie of this host
    // Another host name of the same server: its cookies are its own.
    const std::string other = "http://localhost:" + std::to_string(port_);
    for (int from = 0; from < 120; from += 40)
        load(NSURLRequest::requestWithURL(other + "/cookies?prefix=c&from=" + std::to_string(from) +
                                          "&to=" + std::to_string(from + 40)));

    std::vector<std::string> session, flood;
    for (const auto& cookie : storage.cookies())
        (cookie.domain == "localhost" ? flood : session).push_back(cookie.name);
    EXPECT_EQ(session, std::vector<std::string>{"session"});
    // Sorted by the number after "c", since no storage order is assumed and plain text order would
    // put c100 before c11.
    std::sort(flood.begin(), flood.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(1)) < std::stoi(b.substr(1));
    });
    std::vector<std::string> newest;
    for (int i = 100; i < 120; ++i)
        newest.push_back("c" + std::to_string(i));
    EXPECT_EQ(flood, newest);
    EXPECT_EQ(get("/whoami").data, "session=abc123");
    storage.deleteAllCookies();
}

// The first request is answered on a connection kept alive; the next one finds the
// connection closed once the server has read it.
TEST_F(NSURLSessionTest, AKeptAliveConnectionThatDiesBeforeTheAnswerFailsAndNothingIsSentTwice) {
    // Both methods are tried, so a POST is not resent either.
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        KeptAliveServer server("{}");
        // The server counts arrivals from 1: the first two are answered, and the third finds the
        // connection closed.
        server.setReply([](int arrival) { return arrival <= 2 ? Reply::Answer : Reply::Close; });
        auto request = NSURLRequest::requestWithURL(server.url("/sign-in"));
        request.httpMethod = method;
        request.httpBody = "email=a&password=b";

        EXPECT_EQ(load(request).data, "{}");
        EXPECT_EQ(load(request).data, "{}");
        EXPECT_EQ(server.connections().total(), 1) << "the connection is reused";

        int calls = 0;
        std::optional<NSError> error;
        NSURLSession::sharedSession().dataTaskWithRequest(request, [&](auto data, auto, auto e) {
            ++calls;
            EXPECT_FALSE(data);
            error = std::move(e);
        });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls > 0; }, 10.0));
        EXPECT_TRUE(testsupport::runUntilIdle());
        EXPECT_EQ(calls, 1);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, NSURLErrorNetworkConnectionLost) << error->message;
        // Three arrivals mean the failed request reached the server once and was not retried.
        EXPECT_EQ(server.arrivals(), 3);
    }
}

TEST_F(NSURLSessionTest, ConnectionsStayWithinTheLimitsAndTransfersBeyondWaitForOne) {
    struct Case {
        std::size_t perHost, total;
        int hosts, requestsPerHost;
        // Case 1: one host, per-host limit 3, so 3 at once. Case 2: two hosts of up to 4 each, but
        // the total limit of 6 caps them.
        int atOnce; // requests under way with every answer held
    } cases[] = {
        {3, 64, 1, 12, 3},
        {4, 6, 2, 8, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.perHost) + " per host, " + std::to_string(c.total));
        settings_.changePlatform([&](auto& s) {
            s.maxConnectionsPerHost = c.perHost;
            s.maxConnections = c.total;
        });
        // The gauge is shared by every server of the case and records the most connections open at
        // the same time.
        const auto all = std::make_shared<Gauge>();
        std::vector<std::unique_ptr<KeptAliveServer>> servers;
        for (int h = 0; h < c.hosts; ++h) {
            servers.push_back(std::make_unique<KeptAliveServer>("{}", all));
            servers.back()->setReply([](int) { return Reply::Hold; });
        }
        int answered = 0;
        for (int i = 0; i < c.requestsPerHost; ++i)
            for (const auto& server : servers)
                NSURLSession::sharedSession().dataTaskWithRequest(
                    NSURLRequest::requestWithURL(server->url("/slow-picture")),
                    [&](auto data, auto, auto error) {
                        EXPECT_FALSE(error) << error->message;
                        answered += data == "{}";
                    });
        auto held = [&] {
            int sum = 0;
            for (const auto& server : servers)
                sum += server->held();
            return sum;
        };
        // The test waits until the expected number of requests are held unanswered, then releases
        // them all.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return held() >= c.atOnce; }, 10.0));
        for (const auto& server : servers)
            server->releaseAll();
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return answered == c.hosts * c.requestsPerHost; }, 10.0));

        // The peak equals atOnce, so the limit is reached and never exceeded; each server's peak
        // stays within the per-host limit.
        EXPECT_EQ(all->most(), c.atOnce);
        for (const auto& server : servers)
            EXPECT_LE(server->requests().most(), static_cast<int>(c.perHost));
    }
}

std::string redirectPath(int code, const std::string& to) {
    // The target is encoded so that its own ?, & and : stay in the single `to` parameter.
    return "/redirect?code=" + std::to_string(code) +
           "&to=" + httplib::detail::encode_query_param(to);
}

TEST_F(NSURLSessionTest, RedirectsWithinTheOriginAreFollowedWithTheirBody) {
    struct Case {
        const char* method;
        int code;
        std::string to;
        std::string data;
    } cases[] = {
        {"POST", 307, "/echo", "application/x-www-form-urlencoded|email=a&password=b"},
        {"POST", 308, url("/echo"), "application/x-www-form-urlencoded|email=a&password=b"},
        {"GET", 302, url("/hello"), "hello"},
        {"GET", 301, "HTTP://127.0.0.1:" + std::to_string(port_) + "/hello", "hello"},
    };
    for (const auto& c : cases) {
        auto request = NSURLRequest::requestWithURL(url(redirectPath(c.code, c.to)));
        request.httpMethod = c.method;
        if (request.httpMethod == "POST")
            request.httpBody = "email=a&password=b";
        auto result = load(request);
        EXPECT_FALSE(result.error) << c.to;
        EXPECT_EQ(result.data, c.data) << c.to;
    }
}

TEST_F(NSURLSessionTest, ARedirectToAnotherOriginFailsBeforeAnythingIsSentThere) {
    // Another port, and so another origin, that records what reaches it.
    RecordingServer other("caught", "text/plain");
    get("/login"); // a cookie of this host, which ignores ports
    const std::string port = std::to_string(port_);
    struct Case {
        const char* method;
        int code;
        std::string to;
    } cases[] = {
        {"POST", 307, other.url("/steal")},
        {"POST", 308, other.url("/steal")},
        {"POST", 302, other.url("/steal")},
        {"GET", 301, other.url("/steal")},
        {"GET", 303, "//127.0.0.1:" + std::to_string(other.port()) + "/steal"},
        {"GET", 302, "http://localhost:" + port + "/hello"},
        {"GET", 302, "https://127.0.0.1:" + port + "/hello"},
        {"GET", 302, "http://[::1:" + port + "/hello"},
    };
    for (const auto& c : cases) {
        auto request = NSURLRequest::requestWithURL(url(redirectPath(c.code, c.to)));
        request.httpMethod = c.method;
        // A followed redirect would carry this header and the body to the other origin.
        request.headers.emplace_back("Authorization", "Basic ZGVtbzpwYXNz");
        if (request.httpMethod == "POST")
            request.httpBody = "email=a&password=b";
        auto result = load(request);
        EXPECT_FALSE(result.data) << c.to;
        ASSERT_TRUE(result.error) << c.to;
        EXPECT_EQ(result.error->domain, NSURLErrorDomain) << c.to;
        EXPECT_EQ(result.error->code, NSURLErrorCannotConnectToHost) << c.to;
    }
    // Nothing reached the other server.
    EXPECT_EQ(other.seen(), std::vector<std::string>{});
    // The loader, its cookies and plain requests to the other server still work.
    EXPECT_EQ(get("/whoami").data, "session=abc123");
    // The other server answers direct requests, so the failures above come from the redirect
    // check.
    EXPECT_EQ(load(NSURLRequest::requestWithURL(other.url("/direct"))).data, "caught");
}

} // namespace
} // namespace platform
