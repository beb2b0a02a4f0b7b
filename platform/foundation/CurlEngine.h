#pragma once

#include "platform/foundation/CookieJar.h"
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
// cookie jar shared by all transfers. The worker loads the jar before its first transfer;
// transfers beyond the connection limits wait in the multi handle for a free connection.
// Internal to the foundation layer.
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
    void admit(CurlTransfer& transfer);
    void finish(CurlTransfer* transfer, int result);

    void* share_ = nullptr; // CURLSH
    void* multi_ = nullptr; // CURLM

    std::mutex shareLocks_[8];
    std::unique_ptr<CookieJar> jar_;
    CookieLimits firstCookieLimits_; // those of the settings when the engine was made

    // The multi handle's connection limits, set by the worker from each transfer's.
    std::size_t perHostLimit_ = 0;
    std::size_t totalLimit_ = 0;

    std::mutex queueMutex_;
    std::deque<std::unique_ptr<CurlTransfer>> incoming_;
    // Transfers still under way when the engine ends. Their completions hold what the
    // caller captured (screens, views), so they go on the thread that ends the engine.
    std::vector<std::unique_ptr<CurlTransfer>> unfinished_;
    bool quit_ = false;
    std::atomic<int> running_{0};
    std::thread worker_;
};

} // namespace platform
