/*
 * Tests a reachability monitor that checks a host's status at a set interval and posts
 * kReachabilityChangedNotification, with the status as an int in userInfo["status"]. SetUp
 * replaces the status source with a lambda that records the host it was asked about and returns
 * status_, and it collects every posted status in reports_. TearDown removes both and puts the
 * real clock back. A last test calls the real system lookup directly.
 */
#include "platform/components/Reachability.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/RunUntilIdle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace platform {
namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().useManualClock(1000);
        // The lambda is called from the monitor's worker thread, which is why status_ is atomic.
        Reachability::setStatusSource([this](const std::string& host) {
            asked_host_ = host;
            return static_cast<NetworkStatus>(status_.load());
        });
        token_ = NSNotificationCenter::defaultCenter().addObserver(
            kReachabilityChangedNotification,
            [this](const NSNotification& n) { reports_.push_back(n.userInfo["status"]); });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(token_);
        Reachability::setStatusSource(nullptr);
        RunLoop::main().useRealClock();
    }
    void set(NetworkStatus status) { status_ = static_cast<int>(status); }
    // Lets the monitor's check run (it asks off the main thread).
    void tick(double seconds) {
        RunLoop::main().advance(seconds);
        // A failing ASSERT returns only from tick(); the calling test goes on with its own checks.
        ASSERT_TRUE(testsupport::runUntilIdle());
    }

    // The status is held as an int so it can be atomic; set() and the source lambda convert it to
    // and from NetworkStatus.
    std::atomic<int> status_{static_cast<int>(NetworkStatus::ReachableViaWiFi)};
    std::string asked_host_;
    std::vector<int> reports_;
    // Token of the observer added in SetUp; TearDown uses it to remove that observer.
    NSNotificationCenter::ObserverToken token_ = 0;
};

TEST_F(ReachabilityTest, ReportsTheFirstStatusAndThenOnlyChanges) {
    auto monitor = Reachability::reachabilityWithHostName("probe.example");
    monitor->setCheckInterval(2.0);
    // Before any check has run, the monitor reports NotReachable.
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::NotReachable);
    monitor->startNotifier();
    // tick(0) is enough for the first check, so a check runs as soon as the notifier starts,
    // without waiting an interval.
    tick(0);
    EXPECT_EQ(asked_host_, "probe.example");
    // Statuses arrive as the enum's int value. The last check below shows WiFi, NotReachable and
    // WWAN as 2, 0 and 1.
    EXPECT_EQ(reports_, (std::vector<int>{2}));
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);

    // The interval is 2 s, so each tick(2.0) reaches the next check.
    tick(2.0); // same status: no report
    EXPECT_EQ(reports_.size(), 1u);

    set(NetworkStatus::NotReachable);
    tick(2.0);
    set(NetworkStatus::ReachableViaWWAN);
    tick(2.0);
    EXPECT_EQ(reports_, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
}

TEST_F(ReachabilityTest, AStoppedOrReleasedMonitorReportsNothing) {
    auto monitor = Reachability::reachabilityWithHostName("probe.example");
    monitor->setCheckInterval(1.0);
    monitor->startNotifier();
    tick(0);
    monitor->stopNotifier();
    set(NetworkStatus::NotReachable);
    // With an interval of 1 s, three seconds would bring three checks if the monitor were still
    // running, and the status has changed.
    tick(3.0);
    EXPECT_EQ(reports_.size(), 1u);

    monitor->startNotifier();
    // Releasing the monitor right after a restart must stop its pending check from reporting.
    monitor.reset(); // released with a check in flight
    tick(3.0);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST(ReachabilitySystem, LoopbackIsReachableAndAnUnknownNameIsNot) {
    // Asks the system, not the test source: loopback counts as WiFi, and a name under the reserved
    // .invalid domain does not resolve.
    EXPECT_EQ(Reachability::systemStatus("127.0.0.1"), NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(Reachability::systemStatus("no-such-host.invalid"), NetworkStatus::NotReachable);
}

} // namespace
} // namespace platform
