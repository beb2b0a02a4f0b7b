/*
 * Reports whether a host can be reached, either once through systemStatus or repeatedly through a
 * started monitor. systemStatus resolves the name, then connects a datagram socket to each address
 * in turn to learn the local address the kernel would route from, and names the link by the
 * interface that holds that address. A monitor checks once at start and then on a repeating timer.
 * check runs the status source on a background queue and hands the answer to report on the main
 * thread, which posts a notification only when the status is first known or has changed. A test
 * source set through setStatusSource replaces systemStatus for every monitor.
 */
#include "platform/components/Reachability.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Guards the test source slot, which setStatusSource may write while check copies it;
// function-local statics are built on first use whatever the order in which files start up.
std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}
Reachability::StatusSource& sourceSlot() {
    static Reachability::StatusSource source;
    return source;
}

// Compares only the host part of the address, so a local address from getsockname matches the
// interface's address whatever its port; families other than IPv4 and IPv6 never match.
bool sameAddress(const sockaddr* a, const sockaddr* b) {
    if (!a || !b || a->sa_family != b->sa_family)
        return false;
    if (a->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
    if (a->sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr,
                           sizeof(in6_addr)) == 0;
    return false;
}

// Goes by the name prefix only: "rmnet0" or "wwan1" is cellular, while "en0" or an empty name (no
// interface found) is not, so a route through an unmatched interface counts as Wi-Fi.
bool isCellular(const std::string& interfaceName) {
    for (const char* prefix : {"wwan", "rmnet", "ppp", "wwp"})
        if (interfaceName.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The name of the interface that holds `local`, or empty.
std::string interfaceFor(const sockaddr* local) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::string name;
    // Only an interface that is up may claim the address, and the first match wins.
    for (ifaddrs* item = list; item; item = item->ifa_next)
        if (sameAddress(item->ifa_addr, local) && (item->ifa_flags & IFF_UP)) {
            name = item->ifa_name;
            break;
        }
    freeifaddrs(list);
    return name;
}

const char* statusName(NetworkStatus status) {
    switch (status) {
    case NetworkStatus::ReachableViaWiFi:
        return "WiFi";
    case NetworkStatus::ReachableViaWWAN:
        return "WWAN";
    default:
        return "not reachable";
    }
}

} // namespace

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string host) {
    return std::make_shared<Reachability>(std::move(host));
}

Reachability::~Reachability() {
    stopNotifier();
}

NetworkStatus Reachability::systemStatus(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The port only lets getaddrinfo return socket addresses; a name that does not resolve is
    // NotReachable.
    if (getaddrinfo(host.c_str(), "80", &hints, &found) != 0)
        return NetworkStatus::NotReachable;
    NetworkStatus status = NetworkStatus::NotReachable;
    // Stops at the first address that has a route, so one working address family is enough.
    for (addrinfo* a = found; a && status == NetworkStatus::NotReachable; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // Connecting a datagram socket only picks a route; nothing goes on the wire.
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            const std::string name = interfaceFor(reinterpret_cast<sockaddr*>(&local));
            status = isCellular(name) ? NetworkStatus::ReachableViaWWAN
                                      : NetworkStatus::ReachableViaWiFi;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return status;
}

void Reachability::setStatusSource(StatusSource source) {
    std::lock_guard lock(sourceMutex());
    sourceSlot() = std::move(source);
}

// A second start keeps the running timer. The timer holds the monitor only weakly, so a monitor
// that has been dropped is not kept alive by its run loop.
bool Reachability::startNotifier() {
    if (timer_)
        return true;
    std::weak_ptr<Reachability> weak = weak_from_this();
    auto timer = NSTimer::scheduledTimerWithTimeInterval(interval_, true, [weak](NSTimer&) {
        if (auto self = weak.lock())
            self->check();
    });
    timer_ = timer;
    // The first check runs at once rather than one interval later.
    check();
    return true;
}

void Reachability::stopNotifier() {
    if (auto timer = std::static_pointer_cast<NSTimer>(timer_))
        timer->invalidate();
    timer_.reset();
}

void Reachability::check() {
    // Skips a tick while the last lookup is still outstanding, so slow name resolution never piles
    // up background jobs.
    if (checking_)
        return;
    checking_ = true;
    StatusSource source;
    {
        std::lock_guard lock(sourceMutex());
        // The source is copied under the lock, so the background call keeps one function even if a
        // test replaces the source in the meantime.
        source = sourceSlot();
    }
    if (!source)
        source = &Reachability::systemStatus;
    // Name lookups can block for seconds: ask off the main thread, report on it.
    std::weak_ptr<Reachability> weak = weak_from_this();
    BackgroundQueue::shared().async<NetworkStatus>(
        [source = std::move(source), host = host_] { return source(host); },
        [weak](NetworkStatus status) {
            if (auto self = weak.lock()) {
                self->checking_ = false;
                self->report(status);
            }
        });
}

void Reachability::report(NetworkStatus status) {
    // Answers that arrive after stopNotifier are dropped. known_ lets the first answer post even
    // when it equals the default NotReachable.
    if (!timer_ || (known_ && status == status_))
        return;
    known_ = true;
    status_ = status;
    NSNotificationCenter::defaultCenter().postNotification(
        kReachabilityChangedNotification, {{"host", host_}, {"status", static_cast<int>(status)}});
}

std::string Reachability::description() const {
    return "<Reachability host=" + host_ + " status=" + statusName(status_) + ">";
}

} // namespace platform
