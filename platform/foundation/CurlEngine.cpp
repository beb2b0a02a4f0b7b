/*
 * Runs HTTP and HTTPS requests on libcurl from one worker thread and delivers each result on the
 * main run loop. start builds a CurlTransfer holding the easy handle, its buffers and the settings
 * of the moment, then queues it in incoming_. The worker moves queued transfers into the multi
 * handle through admit, drives them with curl_multi_perform, and hands each finished one to
 * finish, which makes data and a response or an NSError and posts the completion. The callbacks
 * writeBody, writeHeader and beforeSending fill the transfer and may end it early, leaving a flag
 * that errorFor reads. A share handle, guarded by per-kind locks, gives all transfers one cookie
 * store and DNS cache.
 */
#include "platform/foundation/CurlEngine.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/RunLoop.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace platform {

// One request's state: it owns the easy handle and header list, both freed in the destructor. Its
// address is the user data of every callback and the CURLOPT_PRIVATE value, so it stays on the
// heap behind a unique_ptr and must not move while libcurl holds it.
struct CurlTransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // CURLOPT_POSTFIELDS points into this string, so it must live as long as the easy handle.
    std::string requestBody;
    std::string body;
    // The most body bytes accepted, checked chunk by chunk in writeBody.
    std::size_t limit = 0;
    // Each of these three flags is set by a callback just before it aborts the transfer, so
    // errorFor can name the cause instead of reporting libcurl's generic abort or write code.
    bool tooLarge = false;
    bool crossOriginRedirect = false;
    // A request was sent and no response has begun: a further send would repeat it.
    bool awaitingAnswer = false;
    bool resendRefused = false;
    // finish settles the cookie jar only when some response carried Set-Cookie.
    bool setsCookies = false;
    long status = 0; // of the response whose headers are arriving
    // The settings when the transfer was started, for the worker to apply.
    std::size_t perHostConnections = 0;
    std::size_t totalConnections = 0;
    CookieLimits cookieLimits;
    HTTPHeaders responseHeaders;
    NSURLSession::DataTaskCompletion completion;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~CurlTransfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }
};

namespace {

// libcurl calls this around each use of a shared kind of data; the user pointer is the engine, set
// in the constructor. The access mode is ignored, so reads and writes exclude each other alike.
void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<CurlEngine*>(user)->shareLock(data).lock();
}

void unlockShare(CURL*, curl_lock_data data, void* user) {
    static_cast<CurlEngine*>(user)->shareLock(data).unlock();
}

// A chunk that would pass the limit fails the whole transfer; with a limit of 1000 and 900 bytes
// held, a 100-byte chunk is kept but a 101-byte one ends it.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlTransfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Scheme, host and port (the scheme's default when none is written), lower case.
std::optional<std::string> originOf(CURLU* url) {
    std::string origin;
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* value = nullptr;
        if (curl_url_get(url, part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK)
            return std::nullopt;
        origin += lowered(value) + " ";
        curl_free(value);
    }
    return origin;
}

// Whether `location`, read against `base` as a browser reads it, has the origin of `base`.
// Anything that does not read as an address counts as another origin.
bool sameOrigin(const char* base, const std::string& location) {
    CURLU* from = curl_url();
    CURLU* to = nullptr;
    bool same = false;
    if (curl_url_set(from, CURLUPART_URL, base, 0) == CURLUE_OK) {
        // The copy starts as the base, so a relative location such as "/next" resolves against it
        // and keeps its origin, while "//other.com/" does not.
        to = curl_url_dup(from);
        if (curl_url_set(to, CURLUPART_URL, location.c_str(), CURLU_URLENCODE) == CURLUE_OK) {
            const auto a = originOf(from);
            same = a && a == originOf(to);
        }
    }
    curl_url_cleanup(to);
    curl_url_cleanup(from);
    return same;
}

// Called once per header line of every response, including redirects and interim ones; returning
// fewer bytes than given aborts the transfer.
std::size_t writeHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlTransfer*>(user);
    const std::size_t bytes = size * count;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // An answer has begun, so the request that follows a redirect is not taken for a resend in
        // beforeSending.
        transfer->awaitingAnswer = false;
        transfer->responseHeaders.clear(); // a new response after a redirect
        const auto blank = line.find(' ');
        // "HTTP/1.1 302 Found" gives 302; a status line without a space gives 0.
        transfer->status = blank == std::string::npos ? 0 : std::atol(line.c_str() + blank + 1);
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        if (lowered(name) == "set-cookie")
            transfer->setsCookies = true;
        // The body, the cookies and any credentials of a request are meant for its own
        // origin: a redirect elsewhere ends the transfer before libcurl follows it.
        if (transfer->status / 100 == 3 && lowered(name) == "location") {
            char* current = nullptr;
            curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &current);
            // Trailing blanks are cut here; leading ones went with the value's trim above.
            const std::string location = value.substr(0, value.find_last_not_of(" \t") + 1);
            // Without a current address the location cannot be judged, so it counts as another
            // origin.
            if (!current || !sameOrigin(current, location)) {
                transfer->crossOriginRedirect = true;
                return 0; // aborts the transfer with CURLE_WRITE_ERROR
            }
        }
        transfer->responseHeaders.emplace_back(std::move(name), std::move(value));
    }
    return bytes;
}

// Called before each request goes out, the first and those after redirects, and also
// when libcurl would send a request again on a fresh connection because a kept-alive one
// died before its answer. The server may have acted on the first (a sign-in, say), so a
// request is sent at most once: that resend fails the transfer instead.
int beforeSending(void* user, char*, char*, int, int) {
    auto* transfer = static_cast<CurlTransfer*>(user);
    if (transfer->awaitingAnswer) {
        transfer->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    // Cleared again by writeHeader when the status line of an answer arrives.
    transfer->awaitingAnswer = true;
    return CURL_PREREQFUNC_OK;
}

// The callback flags are checked before the code, because their aborts surface only as generic
// libcurl codes. The detail is libcurl's own message from the error buffer when it wrote one, else
// the standard text for the code.
NSError errorFor(int code, const CurlTransfer& transfer) {
    const char* detail = transfer.errorBuffer[0] ? transfer.errorBuffer
                                                 : curl_easy_strerror(static_cast<CURLcode>(code));
    auto make = [&](long nsCode, const char* message) {
        return NSError{NSURLErrorDomain, nsCode, std::string(message) + " (" + detail + ")"};
    };
    if (transfer.tooLarge)
        return make(NSURLErrorDataLengthExceedsMaximum, "The resource exceeds the maximum size.");
    if (transfer.crossOriginRedirect)
        return make(NSURLErrorCannotConnectToHost, "A redirect to another server was refused.");
    if (transfer.resendRefused)
        return make(NSURLErrorNetworkConnectionLost, "The network connection was lost.");
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return make(NSURLErrorTimedOut, "The request timed out.");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return make(NSURLErrorUnsupportedURL, "unsupported URL");
    case CURLE_COULDNT_RESOLVE_HOST:
        return make(NSURLErrorCannotFindHost,
                    "A server with the specified hostname could not be found.");
    case CURLE_COULDNT_CONNECT:
        return make(NSURLErrorCannotConnectToHost, "Could not connect to the server.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return make(NSURLErrorNetworkConnectionLost, "The network connection was lost.");
    default:
        return make(NSURLErrorUnknown, "An unknown error occurred.");
    }
}

bool isHttpUrl(const std::string& url) {
    auto starts = [&](const char* scheme) {
        const std::size_t n = std::strlen(scheme);
        if (url.size() < n)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::filesystem::path cookieFile() {
    return paths::dataDir() / "cookies";
}

CookieLimits cookieLimits() {
    return {platformSettings().maxCookiesPerHost, platformSettings().maxCookies};
}

// Clamps to the int range before converting, so a huge setting does not become a negative libcurl
// count.
long curlCount(std::size_t count) {
    return static_cast<long>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

} // namespace

CurlEngine& CurlEngine::shared() {
    RunLoop::main(); // made first so that it outlives the engine
    static CurlEngine engine;
    return engine;
}

CurlEngine::CurlEngine() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The share's callbacks and user data are set before any easy handle joins it, so every shared
    // access goes through shareLocks_.
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lockShare);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlockShare);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);

    // Read by the worker before its first transfer, so that no caller waits on the disk.
    jar_ = std::make_unique<CookieJar>(share_, cookieFile);
    firstCookieLimits_ = cookieLimits();

    multi_ = curl_multi_init();
    // Started last, so the worker finds the jar, the first limits and the multi handle ready.
    worker_ = std::thread([this] { workerLoop(); });
}

CurlEngine::~CurlEngine() {
    {
        std::lock_guard lock(queueMutex_);
        // Set under the queue mutex so the worker sees it at the top of its loop; the wakeup cuts
        // short its wait in curl_multi_poll.
        quit_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    // After the join only this thread touches the transfers; clearing them frees their easy
    // handles before the multi handle and their completions without calling them. The jar goes
    // before the share it uses.
    unfinished_.clear();
    incoming_.clear();
    curl_multi_cleanup(multi_);
    jar_.reset();
    curl_share_cleanup(share_);
}

void CurlEngine::start(const NSURLRequest& request, NSURLSession::DataTaskCompletion completion) {
    auto transfer = std::make_unique<CurlTransfer>();
    transfer->completion = std::move(completion);
    const PlatformSettings& settings = platformSettings();
    // Settings of 10 MB and a request asking 50 MB give 10 MB; a request asking 1 MB gives 1 MB;
    // no request value gives 10 MB.
    transfer->limit =
        std::min(settings.maxBodyBytes, request.maxBodyBytes.value_or(settings.maxBodyBytes));
    transfer->perHostConnections = settings.maxConnectionsPerHost;
    transfer->totalConnections = settings.maxConnections;
    transfer->cookieLimits = cookieLimits();

    // No easy handle is made and running_ is not counted, yet the completion still arrives later
    // on the main run loop, as every other result does.
    if (!isHttpUrl(request.url)) {
        NSError error{NSURLErrorDomain, NSURLErrorUnsupportedURL, "unsupported URL"};
        RunLoop::main().post(
            [c = std::move(transfer->completion), error] { c(std::nullopt, std::nullopt, error); });
        return;
    }

    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // The same two schemes are allowed for redirects, so a redirect cannot switch to another
    // protocol.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An empty string asks for every encoding libcurl supports and decodes the body.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SHARE, share_);
    // An empty file name turns the cookie engine on without reading a file; cookies come from the
    // shared store.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    // 0 means no timeout to libcurl, so zero or negative intervals become 1 ms; 2.5 seconds gives
    // 2500.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max(0.001, request.timeoutInterval) * 1000));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, beforeSending);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (request.httpMethod == "POST") {
        transfer->requestBody = request.httpBody.value_or("");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
    } else if (request.httpMethod != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.httpMethod.c_str());
    }
    // An empty "Expect:" stops libcurl from adding Expect: 100-continue to bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : request.headers)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    // Counted before the transfer is queued, so running() is never 0 while it waits.
    running_.fetch_add(1);
    {
        std::lock_guard lock(queueMutex_);
        incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

// The jar is loaded here, before any easy handle is added, so no transfer runs without the saved
// cookies.
void CurlEngine::workerLoop() {
    jar_->load(firstCookieLimits_);
    std::vector<std::unique_ptr<CurlTransfer>> active;
    while (true) {
        {
            std::lock_guard lock(queueMutex_);
            if (quit_)
                break;
            while (!incoming_.empty()) {
                // admit runs under the queue lock; start only appends, so the drain is quick.
                admit(*incoming_.front());
                active.push_back(std::move(incoming_.front()));
                incoming_.pop_front();
            }
        }
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CurlTransfer* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            const int result = message->data.result;
            curl_multi_remove_handle(multi_, message->easy_handle);
            // finish runs before the transfer is erased, because erasing destroys the transfer and
            // its easy handle.
            finish(done, result);
            std::erase_if(active, [done](const auto& t) { return t.get() == done; });
        }
        // Waits up to a second for socket activity; curl_multi_wakeup from start or the destructor
        // ends the wait early.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& transfer : active)
        curl_multi_remove_handle(multi_, transfer->easy);
    // Handles are removed before the move, so the destructor can free them after the worker has
    // stopped.
    unfinished_ = std::move(active);
}

// The limits are cached so setopt runs only when settings changed; a transfer asking 6 per host
// after ones asking 4 changes the multi handle once, and later ones asking 6 change nothing.
void CurlEngine::admit(CurlTransfer& transfer) {
    // Limits apply to connections made from now on; open ones beyond close as they finish.
    if (transfer.perHostConnections != perHostLimit_) {
        perHostLimit_ = transfer.perHostConnections;
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, curlCount(perHostLimit_));
    }
    if (transfer.totalConnections != totalLimit_) {
        totalLimit_ = transfer.totalConnections;
        curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, curlCount(totalLimit_));
        // Idle connections kept for reuse count too.
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, curlCount(totalLimit_));
    }
    curl_multi_add_handle(multi_, transfer.easy);
}

// Runs on the worker after the handle has left the multi handle; it either fills data and response
// or sets only error.
void CurlEngine::finish(CurlTransfer* transfer, int result) {
    std::optional<std::string> data;
    std::optional<NSHTTPURLResponse> response;
    std::optional<NSError> error;
    if (result == CURLE_OK) {
        NSHTTPURLResponse r;
        // The status and address are those of the last response, after any redirects were
        // followed.
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
        char* effective = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective)
            r.url = effective;
        r.headers = std::move(transfer->responseHeaders);
        response = std::move(r);
        data = std::move(transfer->body);
    } else {
        error = errorFor(result, *transfer);
    }
    if (transfer->setsCookies)
        jar_->settle(transfer->cookieLimits);
    // Everything is moved into the posted task, so the transfer may be destroyed once this
    // returns.
    RunLoop::main().post([completion = std::move(transfer->completion), data = std::move(data),
                          response = std::move(response), error = std::move(error)]() mutable {
        completion(std::move(data), std::move(response), std::move(error));
    });
    // Counted until its completion is queued: no transfer running means none left to deliver.
    running_.fetch_sub(1);
}

std::vector<NSHTTPCookie> CurlEngine::cookies() {
    const std::vector<std::string> lines = jar_->lines();
    // Netscape format: domain, subdomains, path, secure, expiry, name, value.
    std::vector<NSHTTPCookie> result;
    for (std::string line : lines) {
        NSHTTPCookie cookie;
        const std::string httpOnlyMark = "#HttpOnly_";
        // libcurl writes HttpOnly cookies with this prefix on the domain field.
        if (line.rfind(httpOnlyMark, 0) == 0) {
            cookie.httpOnly = true;
            line.erase(0, httpOnlyMark.size());
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        // Lines with fewer than seven fields, such as comments or blanks, are skipped; fields past
        // the seventh are ignored.
        if (fields.size() < 7)
            continue;
        // "#HttpOnly_.a.com\tTRUE\t/\tFALSE\t0\tid\tx" gives an HttpOnly cookie for ".a.com", path
        // "/", not secure, expiry 0, named "id" with value "x".
        cookie.domain = fields[0];
        cookie.path = fields[2];
        cookie.secure = fields[3] == "TRUE";
        cookie.expires = std::atoll(fields[4].c_str());
        cookie.name = fields[5];
        cookie.value = fields[6];
        result.push_back(std::move(cookie));
    }
    return result;
}

void CurlEngine::deleteAllCookies() {
    jar_->deleteAll();
}

} // namespace platform
