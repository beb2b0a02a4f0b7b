/*
 * Lifecycle tests of `DevService`: starting on port 0 and reporting the chosen port, refusing a
 * busy port, stopping while a kept-alive connection is still open, and restarting on the same
 * port. They also check that each request is both recorded and passed to the observer, and that
 * the packed record reads back field for field what the observer was given. `answers` acts as the
 * liveness probe, with a fetch of the avatar image.
 */
#include <atomic>
#include <mutex>
#include <vector>

#include "DevServiceTestSupport.h"

namespace devservice::testing {
namespace {

// Counts as up only on a 200 answer; a refused connection or any other status counts as down.
bool answers(int port) {
    httplib::Client client("127.0.0.1", port);
    // The two-second connect limit keeps a stopped service from stalling the test.
    client.set_connection_timeout(std::chrono::seconds(2));
    const auto result = client.Get("/images/avatar.png");
    return result && result->status == 200;
}

TEST(DevServiceLifecycleTest, StartReportsTheBoundPort) {
    DevService service;
    // `port()` is 0 before start, the same value `start` returns on failure.
    EXPECT_EQ(service.port(), 0);
    // Port 0 lets the system choose a free port, and `start` returns the port it actually bound.
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    EXPECT_EQ(service.port(), port);
    EXPECT_EQ(service.baseUrl(), "http://127.0.0.1:" + std::to_string(port));
    // Starting a running service again returns its current port instead of binding anew.
    EXPECT_EQ(service.start(0), port); // already running
    EXPECT_TRUE(answers(port));
}

TEST(DevServiceLifecycleTest, BusyPortIsReportedAsZero) {
    DevService first;
    const int port = first.start(0);
    ASSERT_GT(port, 0);
    DevService second;
    // A second service on a port already bound gets 0 and keeps `port()` at 0, while the first one
    // keeps answering.
    EXPECT_EQ(second.start(port), 0);
    EXPECT_EQ(second.port(), 0);
    EXPECT_TRUE(answers(port));
}

TEST(DevServiceLifecycleTest, StopsEvenWithAnOpenConnectionAndStartsAgain) {
    DevService service;
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    httplib::Client keeper("127.0.0.1", port);
    // The keep-alive connection stays open after the GET, so `stop` must return even with a live
    // connection.
    keeper.set_keep_alive(true);
    ASSERT_TRUE(keeper.Get("/images/avatar.png"));

    service.stop();
    EXPECT_EQ(service.port(), 0);
    EXPECT_FALSE(answers(port));
    // A second `stop` on a stopped service must be harmless.
    service.stop(); // twice is fine

    // The same port can be bound again straight after the stop.
    const int again = service.start(port);
    ASSERT_EQ(again, port);
    EXPECT_TRUE(answers(again));
}

TEST(DevServiceLifecycleTest, RecordsAndTellsEachRequest) {
    DevService service;
    ASSERT_GT(service.start(0), 0);
    std::atomic<int> told{0};
    // The observer may run on the service's threads, so the count is atomic.
    service.setRequestObserver([&](const RecordedRequest&) { ++told; });
    ASSERT_TRUE(answers(service.port()));
    ASSERT_TRUE(answers(service.port()));
    // Both the observer count and the record see each probe exactly once.
    EXPECT_EQ(told, 2);
    ASSERT_EQ(service.requests().size(), 2u);
    EXPECT_EQ(service.requests()[0].path, "/images/avatar.png");
    service.clearRequests();
    EXPECT_TRUE(service.requests().empty());
}

// The record is kept packed and read back: what is read must be what the observer was told,
// escapes, repeated names, empty values, odd bytes and a cut body included.
TEST(DevServiceLifecycleTest, TheRecordReadsBackAsItWasTold) {
    ServiceLimits limits;
    // Bodies are kept only up to 16 bytes, so the 5-byte binary body fits whole while the form
    // body is cut.
    limits.recordedBodyBytes = 16;
    DevService service(limits);
    ASSERT_GT(service.start(0), 0);
    std::mutex toldMutex;
    std::vector<RecordedRequest> told;
    // `told` is filled on the service's side under `toldMutex`, and the test reads it under the
    // same lock.
    service.setRequestObserver([&](const RecordedRequest& request) {
        std::lock_guard lock(toldMutex);
        told.push_back(request);
    });
    httplib::Client client("127.0.0.1", service.port());
    // The explicit length keeps the NUL byte and 0xff; a C-string constructor would stop at the
    // NUL.
    const std::string binary("a\0b\xff\x01", 5);
    // A form longer than the kept prefix: its fields are those of the whole body.
    const std::string form = "first=%2B1&empty=&first=two&last=" + std::string(40, 'x');
    // The query covers a repeated name, an escaped '+', a name with no '=', and an escaped '=' as
    // both name and value. The cookie "t= 2 " must come back trimmed as "2".
    ASSERT_TRUE(client.Get("/nothing?q=%2B&q=2&e&%3D=%3D", {{"Cookie", "s=1; t= 2 "}}));
    ASSERT_TRUE(client.Post("/nothing/binary", binary, "application/octet-stream"));
    ASSERT_TRUE(client.Post("/nothing/form", form, "application/x-www-form-urlencoded"));
    ASSERT_TRUE(client.Get("/images/avatar.png", {{"X-Note", "a;b=c"}}));

    const auto recorded = service.requests();
    std::lock_guard lock(toldMutex);
    ASSERT_EQ(recorded.size(), 4u);
    ASSERT_EQ(told.size(), 4u);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(told[i].target);
        EXPECT_EQ(recorded[i].method, told[i].method);
        EXPECT_EQ(recorded[i].path, told[i].path);
        EXPECT_EQ(recorded[i].target, told[i].target);
        EXPECT_EQ(recorded[i].query, told[i].query);
        EXPECT_EQ(recorded[i].form, told[i].form);
        EXPECT_EQ(recorded[i].cookies, told[i].cookies);
        EXPECT_EQ(recorded[i].headers, told[i].headers);
        EXPECT_EQ(recorded[i].body, told[i].body);
        EXPECT_EQ(recorded[i].status, told[i].status);
        EXPECT_EQ(recorded[i].refusal, told[i].refusal);
    }
    // "%2B" decodes to "+", "e" with no '=' gets an empty value, and the repeated `q` keeps both
    // of its values in order.
    EXPECT_EQ(recorded[0].query, (Fields{{"q", "+"}, {"q", "2"}, {"e", ""}, {"=", "="}}));
    EXPECT_EQ(recorded[0].cookies, (Fields{{"s", "1"}, {"t", "2"}}));
    EXPECT_EQ(recorded[1].body, binary);
    // The body keeps only the first 16 bytes, while `last` still has all 40 'x' characters,
    // because the form is parsed from the whole body.
    EXPECT_EQ(recorded[2].body, form.substr(0, 16));
    EXPECT_EQ(fieldValue(recorded[2].form, "last"), std::string(40, 'x'));
    EXPECT_EQ(headerValue(recorded[3].headers, "x-note"), "a;b=c");
    EXPECT_EQ(recorded[3].status, 200);
}

} // namespace
} // namespace devservice::testing
