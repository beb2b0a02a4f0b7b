#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTP server on an ephemeral port of 127.0.0.1, serving on its own thread. Routes go
// on http() before start(); the destructor stops the server. It closes each connection
// after one answer: a server thread would otherwise wait on an idle kept-alive connection,
// so that a burst of transfers queues behind it and stop() waits for it.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return server_; }
    // Returns once the server takes connections.
    void start();
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const; // "http://127.0.0.1:PORT"
    std::string url(const std::string& path) const { return baseUrl() + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback server that gives every GET and POST the same answer (a redirect, when set,
// except at "/moved") and records each request as "METHOD PATH cookie=... body=...".
class RecordingServer : public LoopbackServer {
public:
    explicit RecordingServer(std::string body = "", std::string contentType = "application/json");

    void answer(std::string body);
    void redirect(int status, std::string location);
    std::vector<std::string> seen();

private:
    std::mutex mutex_;
    int status_ = 200;
    std::string location_;
    std::string body_;
    std::string contentType_;
    std::vector<std::string> seen_;
};

// How many of something (connections, requests) a server had at once, and in all.
class Gauge {
public:
    void begin();
    void end();
    int now() const;
    int most() const;
    int total() const;

private:
    mutable std::mutex mutex_;
    int open_ = 0;
    int most_ = 0;
    int total_ = 0;
};

// An HTTP/1.1 server on an ephemeral port of 127.0.0.1 that keeps connections alive as a
// real service does, for tests of what a client does with its connections. Each request
// is counted as it arrives, and `reply` decides its fate: answered with the server's body
// (200, JSON), held until releaseAll(), or its connection closed without an answer. A
// request is under way from its arrival to its answer; the client has at least as many
// connections in use.
class KeptAliveServer {
public:
    enum class Reply { Answer, Hold, Close };

    // `shared`, when given, counts this server's requests under way along with others'.
    explicit KeptAliveServer(std::string body = "{}", std::shared_ptr<Gauge> shared = nullptr);
    ~KeptAliveServer();
    KeptAliveServer(const KeptAliveServer&) = delete;
    KeptAliveServer& operator=(const KeptAliveServer&) = delete;

    // `reply` gets the number of the arrival, 1 for the first request. Answer by default.
    void setReply(std::function<Reply(int arrival)> reply);
    // Answers the held requests, and later ones at once.
    void releaseAll();

    int arrivals() const;
    int held() const;
    const Gauge& connections() const { return connections_; }
    const Gauge& requests() const { return requests_; }

    std::string baseUrl() const; // "http://127.0.0.1:PORT"
    std::string url(const std::string& path) const { return baseUrl() + path; }

private:
    void acceptLoop();
    void serve(int fd);

    std::string body_;
    Gauge connections_;
    Gauge requests_; // under way
    std::shared_ptr<Gauge> shared_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::function<Reply(int)> reply_;
    bool releasedAll_ = false;
    bool stopping_ = false;
    int arrivals_ = 0;
    int held_ = 0;
    std::vector<int> open_; // connection sockets, shut down when the server stops
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

// A loopback port held by a socket that never listens: connections to it are refused,
// and no other program can start listening there while the object lives.
class PortWithNobodyListening {
public:
    PortWithNobodyListening();
    ~PortWithNobodyListening();
    PortWithNobodyListening(const PortWithNobodyListening&) = delete;
    PortWithNobodyListening& operator=(const PortWithNobodyListening&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const; // "http://127.0.0.1:PORT"

private:
    int fd_;
    int port_ = 0;
};

} // namespace testsupport
