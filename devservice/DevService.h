#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devservice/RecordedRequest.h"
#include "devservice/Sample.h"

namespace devservice {

// Ways in which the stand-in can fail API requests on purpose (paths under /api/ and
// /analysis/; pages and images are served normally).
enum class Failure {
    None,
    Delay,              // the normal answer, sent only after the delay given to setDelay
    CloseWithoutAnswer, // the connection is closed once the request has been read
    ServerErrorJson,    // HTTP 500 with a JSON body
    ServerErrorNotJson, // HTTP 500 with an HTML body
    NotJson,            // HTTP 200 whose body is not JSON
    LargeBody,          // HTTP 200 with a body of the size given to setLargeBody
};

// The stand-in works and statistics service on 127.0.0.1, served on background threads.
// It checks every signature with the settings (config::settings()) as they are at start().
class DevService {
public:
    DevService();
    ~DevService();
    DevService(const DevService&) = delete;
    DevService& operator=(const DevService&) = delete;

    // Binds 127.0.0.1:port (0 = any free port) and returns the bound port once connections
    // are accepted; 0 when the port cannot be bound. Starting a running service returns its port.
    int start(int port = 0);
    // Closes the open connections too, so that it returns at once. Safe to call twice.
    void stop();
    int port() const;
    std::string baseUrl() const; // "http://127.0.0.1:PORT"

    void setFailure(Failure failure);
    // Selects Failure::Delay: every API answer waits this long (stop() cuts the wait short).
    void setDelay(std::chrono::milliseconds delay);
    // Selects Failure::LargeBody: a JSON text of exactly `bytes` bytes (from 2 on), streamed.
    void setLargeBody(std::size_t bytes);

    // Every request received since construction or the last clearRequests(), oldest first (the
    // oldest are dropped beyond 10000). A request is recorded before its answer is sent.
    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // Told of each request once it is recorded, on the server's threads.
    void setRequestObserver(std::function<void(const RecordedRequest&)> observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace devservice
