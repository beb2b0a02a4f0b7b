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

// What the stand-in holds for anyone who connects: bounded memory and workers, so that
// careless or hostile clients can neither exhaust it nor keep others waiting.
struct ServiceLimits {
    // A request body beyond this is answered 413. The largest real body, a sign-in form, is a
    // few hundred bytes.
    std::size_t maxBodyBytes = 64 * 1024;
    // Request line and headers together; beyond this the connection is closed.
    std::size_t maxHeadBytes = 64 * 1024;
    // A connection must send a request's head within this time of opening or of its previous
    // answer; otherwise it is closed. Idle kept-alive connections close after it too.
    std::chrono::milliseconds requestTimeout{5000};
    // Connections served at once; more wait until a worker is free.
    std::size_t workers = 128;
    // Connections the system queues before the service accepts them.
    int listenBacklog = 1024;
    // The request record: oldest dropped beyond either bound; bodies cut to a prefix.
    std::size_t maxRecords = 10000;
    std::size_t maxRecordBytes = 16 * 1024 * 1024;
    std::size_t recordedBodyBytes = 4096;
    // Sign-in sessions: one ends after this long unused; beyond the count, the one unused for
    // the longest time ends.
    std::chrono::seconds sessionLifetime = std::chrono::hours(24);
    std::size_t maxSessions = 10000;
};

// The stand-in works and statistics service on 127.0.0.1, served on background threads.
// It checks every signature with the settings (config::settings()) as they are at start().
class DevService {
public:
    explicit DevService(ServiceLimits limits = {});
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
    // Answers already waiting follow a new delay: a long one set first and a zero one set
    // later hold answers until the test lets them go.
    void setDelay(std::chrono::milliseconds delay);
    // Selects Failure::LargeBody: a JSON text of exactly `bytes` bytes (from 2 on), streamed.
    void setLargeBody(std::size_t bytes);

    // The service's clock runs this far ahead of the system clock (negative: behind): for
    // tests of time stamps and session ends. Settable while running.
    void setTimeShift(std::chrono::seconds shift);

    const ServiceLimits& limits() const;
    // Sign-in sessions alive (expired ones may still be counted until the next session use).
    std::size_t sessionCount() const;

    // Every request received since construction or the last clearRequests(), oldest first (the
    // oldest are dropped beyond the limits; a body is kept up to recordedBodyBytes). A request
    // is recorded before its answer is sent. Requests refused before routing (body or head
    // too large) are not recorded.
    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // Told of each request once it is recorded, on the server's threads.
    void setRequestObserver(std::function<void(const RecordedRequest&)> observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace devservice
