#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURLRequest.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Asynchronous URL loading. Transfers run on a worker thread; every completion is
// delivered on the main queue. A transfer that reached the server hands back its body
// (possibly empty) and no error; one that failed hands back no body and the error. A
// request is sent at most once: a kept-alive connection that dies before the answer fails
// the transfer with NSURLErrorNetworkConnectionLost, never sends it again. Connections
// are limited per host and in all (platformSettings()); transfers beyond wait for one.
// Cookies go through the shared NSHTTPCookieStorage both ways. Redirects are followed
// within the request's origin (scheme, host, port) only: one to another origin fails with
// NSURLErrorCannotConnectToHost before anything, body, cookie or header, is sent there.
class NSURLSession {
public:
    using DataTaskCompletion = std::function<void(std::optional<std::string> data,
                                                  std::optional<NSHTTPURLResponse> response,
                                                  std::optional<NSError> error)>;

    static NSURLSession& sharedSession();

    // Starts the transfer at once. A body longer than platformSettings().maxBodyBytes, or
    // than the request's own maxBodyBytes, fails with NSURLErrorDataLengthExceedsMaximum
    // instead of filling memory.
    void dataTaskWithRequest(const NSURLRequest& request, DataTaskCompletion completion);

    // Transfers started and not yet handed to the main queue.
    int runningTransfers() const;
};

} // namespace platform
