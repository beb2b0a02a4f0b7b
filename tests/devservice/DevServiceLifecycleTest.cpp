#include <atomic>

#include "DevServiceTestSupport.h"

namespace devservice::testing {
namespace {

bool answers(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(2));
    const auto result = client.Get("/images/avatar.png");
    return result && result->status == 200;
}

TEST(DevServiceLifecycleTest, StartReportsTheBoundPort) {
    DevService service;
    EXPECT_EQ(service.port(), 0);
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    EXPECT_EQ(service.port(), port);
    EXPECT_EQ(service.baseUrl(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(service.start(0), port); // already running
    EXPECT_TRUE(answers(port));
}

TEST(DevServiceLifecycleTest, BusyPortIsReportedAsZero) {
    DevService first;
    const int port = first.start(0);
    ASSERT_GT(port, 0);
    DevService second;
    EXPECT_EQ(second.start(port), 0);
    EXPECT_EQ(second.port(), 0);
    EXPECT_TRUE(answers(port));
}

TEST(DevServiceLifecycleTest, StopsEvenWithAnOpenConnectionAndStartsAgain) {
    DevService service;
    const int port = service.start(0);
    ASSERT_GT(port, 0);
    httplib::Client keeper("127.0.0.1", port);
    keeper.set_keep_alive(true);
    ASSERT_TRUE(keeper.Get("/images/avatar.png"));

    service.stop();
    EXPECT_EQ(service.port(), 0);
    EXPECT_FALSE(answers(port));
    service.stop(); // twice is fine

    const int again = service.start(port);
    ASSERT_EQ(again, port);
    EXPECT_TRUE(answers(again));
}

TEST(DevServiceLifecycleTest, RecordsAndTellsEachRequest) {
    DevService service;
    ASSERT_GT(service.start(0), 0);
    std::atomic<int> told{0};
    service.setRequestObserver([&](const RecordedRequest&) { ++told; });
    ASSERT_TRUE(answers(service.port()));
    ASSERT_TRUE(answers(service.port()));
    EXPECT_EQ(told, 2);
    ASSERT_EQ(service.requests().size(), 2u);
    EXPECT_EQ(service.requests()[0].path, "/images/avatar.png");
    service.clearRequests();
    EXPECT_TRUE(service.requests().empty());
}

} // namespace
} // namespace devservice::testing
