#pragma once

#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSURLSession.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct CurlTransfer;

// The libcurl side of URL loading: one worker thread driving a multi handle, and one
// cookie jar shared by all transfers. Internal to the foundation layer.
class CurlEngine {
public:
    static CurlEngine& shared();
    ~CurlEngine();

    void start(const NSURLRequest& request, NSURLSession::DataTaskCompletion completion);
    int running() const { return running_.load(); }

    std::vector<NSHTTPCookie> cookies();
    void deleteAllCookies();

    // One lock per kind of data the transfers share (cookies, host names, ...).
    std::mutex& shareLock(int kind) { return shareLocks_[static_cast<unsigned>(kind) % 8]; }

private:
    CurlEngine();
    void workerLoop();
    void finish(CurlTransfer* transfer, int result);
    void persistCookies();
    std::vector<std::string> cookieLines();

    void* share_ = nullptr; // CURLSH

    void* multi_ = nullptr; // CURLM

    std::mutex shareLocks_[8];
    std::mutex cookieMutex_;       // guards cookieHandle_, persisted_ and the cookie file
    std::string persisted_;        // what the cookie file holds
    void* cookieHandle_ = nullptr; // an easy handle on the shared jar, for cookie operations

    std::mutex queueMutex_;
    std::deque<std::unique_ptr<CurlTransfer>> incoming_;
    bool quit_ = false;
    std::atomic<int> running_{0};
    std::thread worker_;
};

} // namespace platform
