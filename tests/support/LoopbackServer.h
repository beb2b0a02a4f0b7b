#pragma once

#include <httplib.h>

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
