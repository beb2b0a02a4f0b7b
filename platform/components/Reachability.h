#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class NetworkStatus { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

// Posted on the main thread through the default notification centre whenever the
// status of a started monitor is first known and whenever it changes afterwards.
inline constexpr const char* kReachabilityChangedNotification =
    "kNetworkReachabilityChangedNotification";

// Watches whether a host can be reached: the name resolves and a route to it exists.
// No traffic is sent to the host.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    // Where statuses come from; called off the main thread.
    using StatusSource = std::function<NetworkStatus(const std::string& host)>;

    static std::shared_ptr<Reachability> reachabilityWithHostName(std::string host);

    // Checks now and then every checkInterval() seconds on the main run loop.
    bool startNotifier();
    void stopNotifier();

    // The last status checked; NotReachable before the first check.
    NetworkStatus currentReachabilityStatus() const { return status_; }
    const std::string& hostName() const { return host_; }
    std::string description() const;

    double checkInterval() const { return interval_; }
    void setCheckInterval(double seconds) { interval_ = seconds; }

    // Tests replace the system's answer; an empty source restores it.
    static void setStatusSource(StatusSource source);
    // The system's answer: resolves the host and asks the kernel for a route to it.
    // Cellular links (wwan*, rmnet*, ppp*) count as WWAN, every other link as Wi-Fi.
    static NetworkStatus systemStatus(const std::string& host);

    explicit Reachability(std::string host) : host_(std::move(host)) {}
    ~Reachability();

private:
    void check();
    void report(NetworkStatus status);

    std::string host_;
    double interval_ = 5.0;
    NetworkStatus status_ = NetworkStatus::NotReachable;
    bool known_ = false;
    bool checking_ = false;
    std::shared_ptr<void> timer_; // the repeating check, while started
};

} // namespace platform
