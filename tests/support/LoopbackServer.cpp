/*
 * Provides loopback HTTP servers for the network tests. LoopbackServer runs a cpp-httplib server
 * on a thread bound to a free port. RecordingServer builds on it to log each request and to answer
 * or redirect as it is set up. KeptAliveServer handles raw sockets itself, giving one thread to
 * each connection so that keep-alive reuse is visible. Its Reply callback can answer, hold or
 * close each request. Gauge counts open, peak and total activity across threads.
 * PortWithNobodyListening reserves a port on which nothing accepts connections.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace testsupport {

namespace {
std::string loopbackUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}
} // namespace

LoopbackServer::LoopbackServer() {
    // Each connection serves at most one request, so every request arrives on a new connection.
    server_.set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() {
    stop();
}

void LoopbackServer::start() {
    // A free port on the loopback address is chosen by the system. Listening runs on its own
    // thread.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket listens already, so connections would wait in its backlog; but stop()
    // only reaches a server whose loop has begun. The thread gets there at once.
    while (!server_.is_running())
        std::this_thread::yield();
}

void LoopbackServer::stop() {
    // stop() does nothing when the server was never started or has already been stopped, so the
    // destructor may call it again.
    if (!thread_.joinable())
        return;
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::baseUrl() const {
    return loopbackUrl(port_);
}

RecordingServer::RecordingServer(std::string body, std::string contentType)
    : body_(std::move(body)), contentType_(std::move(contentType)) {
    const auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        // Requests can arrive on server threads while the test reads or changes the state, so
        // everything here is guarded by the mutex.
        std::lock_guard lock(mutex_);
        // Each request is logged as one line of method, path, Cookie header and body, for example
        // "GET /a cookie= body=" when none are present.
        seen_.push_back(req.method + " " + req.path + " cookie=" + req.get_header_value("Cookie") +
                        " body=" + req.body);
        // Once redirect() has been called, every path except "/moved" receives the redirect status
        // and Location. "/moved" always gets 200, so a followed redirect can end there.
        const bool redirected = !location_.empty() && req.path != "/moved";
        res.status = redirected ? status_ : 200;
        if (redirected)
            res.set_header("Location", location_);
        res.set_content(body_, contentType_);
    };
    http().Get(".*", answer);
    http().Post(".*", answer);
    start();
}

void RecordingServer::answer(std::string body) {
    std::lock_guard lock(mutex_);
    status_ = 200;
    // Clearing the location ends any redirect, so every later request is answered with 200 and the
    // new body.
    location_.clear();
    body_ = std::move(body);
}

void RecordingServer::redirect(int status, std::string location) {
    std::lock_guard lock(mutex_);
    status_ = status;
    location_ = std::move(location);
}

std::vector<std::string> RecordingServer::seen() {
    std::lock_guard lock(mutex_);
    return seen_;
}

void Gauge::begin() {
    std::lock_guard lock(mutex_);
    // `most_` records the highest number of activities open at the same time. `total_` counts each
    // begin() ever made.
    most_ = std::max(most_, ++open_);
    ++total_;
}

void Gauge::end() {
    std::lock_guard lock(mutex_);
    --open_;
}

int Gauge::now() const {
    std::lock_guard lock(mutex_);
    return open_;
}

int Gauge::most() const {
    std::lock_guard lock(mutex_);
    return most_;
}

int Gauge::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

KeptAliveServer::KeptAliveServer(std::string body, std::shared_ptr<Gauge> shared)
    : body_(std::move(body)), shared_(std::move(shared)),
      listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 256);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    // getsockname reads back the port the system assigned.
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

KeptAliveServer::~KeptAliveServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Shutting down the open connections wakes any serve() thread that is blocked in recv.
        for (int fd : open_)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Held requests are woken so that their threads can see stopping_.
    released_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    // No thread is added once the acceptor has ended.
    for (auto& thread : threads_)
        thread.join();
}

void KeptAliveServer::setReply(std::function<Reply(int)> reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void KeptAliveServer::releaseAll() {
    {
        std::lock_guard lock(mutex_);
        releasedAll_ = true;
    }
    released_.notify_all();
}

int KeptAliveServer::arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

int KeptAliveServer::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

std::string KeptAliveServer::baseUrl() const {
    return loopbackUrl(port_);
}

void KeptAliveServer::acceptLoop() {
    for (;;) {
        // Each accepted connection is counted, recorded in open_ and given its own thread. All of
        // this happens under the lock, so the destructor sees either the whole connection or none
        // of it.
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(mutex_);
        if (fd < 0) {
            // An interrupted or aborted accept is retried. Any other failure means the listener
            // was shut down.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // shut down
        }
        // A connection accepted while stopping is closed without being served.
        if (stopping_) {
            ::close(fd);
            return;
        }
        connections_.begin();
        open_.push_back(fd);
        threads_.emplace_back([this, fd] { serve(fd); });
    }
}

void KeptAliveServer::serve(int fd) {
    std::string received;
    char buffer[4096];
    for (bool alive = true; alive;) {
        // One request: its head, then as many body bytes as it announces.
        std::size_t headEnd;
        // Reading continues until the blank line that ends the header. A closed or failed socket
        // ends the connection.
        while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        if (headEnd == std::string::npos)
            break;
        std::string head = received.substr(0, headEnd);
        // The header is lowercased so that the Content-Length search does not depend on case.
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t bodyLength = 0;
        if (const auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
            bodyLength = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        while (received.size() < headEnd + 4 + bodyLength) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        // Only this request's bytes are removed. Any bytes of a following request already received
        // stay for the next round.
        received.erase(0, std::min(received.size(), headEnd + 4 + bodyLength));

        requests_.begin();
        if (shared_)
            shared_->begin();
        std::unique_lock lock(mutex_);
        const int arrival = ++arrivals_;
        // Arrivals are numbered from 1 across all connections, and the callback chooses the reply
        // for each number. Without a callback every request is answered.
        const Reply reply = reply_ ? reply_(arrival) : Reply::Answer;
        if (reply == Reply::Hold) {
            ++held_;
            // A held request waits, and is counted in held_, until releaseAll() is called or the
            // server is stopping.
            released_.wait(lock, [this] { return releasedAll_ || stopping_; });
            --held_;
        }
        // Close ends the connection without a reply. So does a server that is stopping.
        alive = reply != Reply::Close && !stopping_;
        lock.unlock();
        if (alive) {
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                       "Content-Length: " +
                                       std::to_string(body_.size()) + "\r\n\r\n" + body_;
            // A reply sent only in part ends the connection. MSG_NOSIGNAL stops a closed peer from
            // raising SIGPIPE.
            alive = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(answer.size());
        }
        requests_.end();
        if (shared_)
            shared_->end();
    }
    {
        std::lock_guard lock(mutex_);
        // The descriptor is removed from open_ and closed under the lock, so the destructor never
        // shuts down a descriptor that is already closed.
        std::erase(open_, fd);
        ::close(fd);
    }
    connections_.end();
}

// The socket is bound to a free loopback port but never listens. The port stays reserved while
// this object lives, and nothing accepts connections on it.
PortWithNobodyListening::PortWithNobodyListening() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

PortWithNobodyListening::~PortWithNobodyListening() {
    ::close(fd_);
}

std::string PortWithNobodyListening::baseUrl() const {
    return loopbackUrl(port_);
}

} // namespace testsupport
