#include "devservice/GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

namespace devservice {

namespace {

using Clock = std::chrono::steady_clock;

// A blocked wait looks at the listening socket this often, so that stop() is not held up.
constexpr std::chrono::milliseconds kStopCheck{200};
// How long one write may wait for the client to take more of an answer.
constexpr std::chrono::seconds kWriteTimeout{5};

thread_local std::size_t tRangesAsked = 0;

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One connection's socket as httplib reads and writes it, with a deadline on reading the
// current request and a byte limit on its head.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, std::size_t maxHeadBytes, const std::atomic<socket_t>& listener)
        : fd_(fd), maxHeadBytes_(maxHeadBytes), listener_(listener) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, remoteIp_, remotePort_);
        }
        length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, localIp_, localPort_);
        }
    }

    void beginRequest(Clock::time_point deadline) {
        deadline_ = deadline;
        headLeft_ = maxHeadBytes_;
        headDone_ = false;
    }
    void endHead() { headDone_ = true; }
    // Whether reading stopped early (deadline, head limit, error): what is left unread on the
    // connection cannot be trusted to start a request.
    bool failed() const { return failed_; }
    // Waits until the next request begins to arrive; false when it does not in time.
    bool awaitRequest() { return begin_ < end_ || fill() > 0; }

    bool is_readable() const override { return begin_ < end_ || wait(POLLIN, deadline_); }
    bool is_writable() const override { return wait(POLLOUT, Clock::now() + kWriteTimeout); }

    ssize_t read(char* ptr, size_t size) override {
        if (begin_ == end_) {
            const ssize_t got = fill();
            if (got <= 0) {
                return got;
            }
        }
        std::size_t n = std::min(size, end_ - begin_);
        if (!headDone_) {
            if (headLeft_ == 0) {
                failed_ = true;
                return -1;
            }
            n = std::min(n, headLeft_);
            headLeft_ -= n;
        }
        // httplib reads a head one byte at a time.
        if (n == 1) {
            *ptr = buffer_[begin_];
        } else {
            std::memcpy(ptr, buffer_.data() + begin_, n);
        }
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            const ssize_t sent = ::send(fd_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent >= 0) {
                return sent;
            }
            if (errno == EINTR) {
                continue;
            }
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !is_writable()) {
                return -1;
            }
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteIp_;
        port = remotePort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = localIp_;
        port = localPort_;
    }
    socket_t socket() const override { return fd_; }

private:
    // Reads what has arrived into the buffer: the byte count, 0 at the end of the stream,
    // -1 when the deadline passed, the server stops or the socket fails.
    ssize_t fill() {
        begin_ = 0;
        end_ = 0;
        for (;;) {
            const ssize_t got = ::recv(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
            if (got >= 0) {
                end_ = static_cast<std::size_t>(got);
                return got;
            }
            if (errno == EINTR) {
                continue;
            }
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait(POLLIN, deadline_)) {
                failed_ = true;
                return -1;
            }
        }
    }

    bool wait(short events, Clock::time_point deadline) const {
        for (;;) {
            if (listener_ == INVALID_SOCKET) {
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd watched{fd_, events, 0};
            const int ready =
                ::poll(&watched, 1, static_cast<int>(std::min(left, kStopCheck).count()));
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
    }

    int fd_;
    std::size_t maxHeadBytes_;
    const std::atomic<socket_t>& listener_;
    std::array<char, 16 * 1024> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    Clock::time_point deadline_ = Clock::now();
    std::size_t headLeft_ = 0;
    bool headDone_ = false;
    bool failed_ = false;
    std::string remoteIp_;
    int remotePort_ = -1;
    std::string localIp_;
    int localPort_ = -1;
};

} // namespace

GuardedServer::GuardedServer(Bounds bounds) : bounds_(bounds) {}

bool GuardedServer::setListenBacklog(int backlog) {
    // Linux takes a second listen() on a listening socket as a change of its queue length.
    const socket_t listening = svr_sock_;
    return listening != INVALID_SOCKET && ::listen(listening, backlog) == 0;
}

std::size_t GuardedServer::rangesAsked() {
    return tRangesAsked;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, bounds_.maxHeadBytes, svr_sock_);
    const std::function<void(httplib::Request&)> dropRanges = [&stream](httplib::Request& request) {
        stream.endHead();
        tRangesAsked = request.ranges.size();
        request.ranges.clear();
    };
    for (std::size_t served = 0; served < bounds_.maxRequestsPerConnection; ++served) {
        stream.beginRequest(Clock::now() + bounds_.requestTimeout);
        if (svr_sock_ == INVALID_SOCKET || !stream.awaitRequest()) {
            break;
        }
        tRangesAsked = 0;
        bool closed = false;
        const bool last = served + 1 == bounds_.maxRequestsPerConnection;
        if (!process_request(stream, last, closed, dropRanges) || closed || stream.failed()) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
}

} // namespace devservice
