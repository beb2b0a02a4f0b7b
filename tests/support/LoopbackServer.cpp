#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {
std::string loopbackUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}
} // namespace

LoopbackServer::LoopbackServer() {
    server_.set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() {
    stop();
}

void LoopbackServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket listens already, so connections would wait in its backlog; but stop()
    // only reaches a server whose loop has begun. The thread gets there at once.
    while (!server_.is_running())
        std::this_thread::yield();
}

void LoopbackServer::stop() {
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
        std::lock_guard lock(mutex_);
        seen_.push_back(req.method + " " + req.path + " cookie=" + req.get_header_value("Cookie") +
                        " body=" + req.body);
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
