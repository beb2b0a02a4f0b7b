/*
 * A loopback HTTP service that answers the works and statistics API, preview pages and sample
 * images, and records every request it serves. start() registers a route per path pattern, and
 * each route calls Impl::serve. serve records the request, applies the failure switch to API
 * routes only, gets an answer from Impl::answer (WorksApi, StatisticsApi, previewPage or
 * sampleImages) and stores the record. Records are packed into one block each and bounded by count
 * and bytes under Impl's mutex, while the failure switch, its parameters and the time shift are
 * atomics. stop() ends delayed waits before it stops the server, shuts open connections and joins
 * the listening thread.
 */
#include "devservice/DevService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <httplib.h>
#include <netinet/tcp.h>

#include "config/Settings.h"
#include "devservice/Answer.h"
#include "devservice/GuardedServer.h"
#include "devservice/Images.h"
#include "devservice/LocalTime.h"
#include "devservice/PreviewPages.h"
#include "devservice/StatisticsApi.h"
#include "devservice/WorkerPool.h"
#include "devservice/WorksApi.h"

namespace devservice {

namespace {

// The kind of handler each registered pattern maps to; serve and answer both switch on it.
enum class Route {
    SignIn,
    SocialSignIn,
    AppList,
    ReadingQuantity,
    ShareRatio,
    HeatPropagation,
    SpreadLevel,
    Preview,
    Image,
    NotFound,
};

// Only API routes see the failure switch, so preview pages, images and unknown paths are always
// answered normally.
bool isApi(Route route) {
    return route != Route::Preview && route != Route::Image && route != Route::NotFound;
}

// Gives the local port of an IPv4 socket that has a peer and fills `peer` with the remote address.
// A descriptor that is not a socket, not IPv4 or not connected gives nullopt, so a listening
// socket, which has no peer, is never matched.
std::optional<int> localPort(int fd, sockaddr_in& peer) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        local.sin_family != AF_INET) {
        return std::nullopt;
    }
    length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return std::nullopt;
    }
    return ntohs(local.sin_port);
}

// httplib hands a handler no access to its connection, so the connection's socket is found
// among the process's descriptors by its ports and shut down; httplib then fails to write
// and closes it. remotePort 0 means every connection accepted on `port`.
void shutdownConnections(int port, int remotePort) {
    // The error_code overload means an unreadable directory just ends the loop instead of
    // throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in peer{};
        // A nullopt never compares equal to `port`, so descriptors rejected by localPort are
        // skipped.
        if (localPort(fd, peer) == port &&
            (remotePort == 0 || ntohs(peer.sin_port) == remotePort)) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
}

// The query is decoded from everything after the first '?' of the target. Cookies from every
// Cookie header, matched without regard to case, are appended in header order. The form is decoded
// only when Content-Type starts with the urlencoded type.
RecordedRequest recordOf(const httplib::Request& req) {
    RecordedRequest record;
    record.method = req.method;
    record.path = req.path;
    record.target = req.target;
    if (const auto mark = req.target.find('?'); mark != std::string::npos) {
        record.query = decodeForm(std::string_view(req.target).substr(mark + 1));
    }
    for (const auto& [name, value] : req.headers) {
        // httplib adds the connection's addresses as headers; they were never sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
            name == "LOCAL_PORT") {
            continue;
        }
        record.headers.emplace_back(name, value);
        if (equalsIgnoringCase(name, "Cookie")) {
            const Fields cookies = parseCookies(value);
            record.cookies.insert(record.cookies.end(), cookies.begin(), cookies.end());
        }
    }
    record.body = req.body;
    const auto type = headerValue(record.headers, "Content-Type");
    if (type && type->starts_with("application/x-www-form-urlencoded")) {
        record.form = decodeForm(record.body);
    }
    return record;
}

Answer notFound(const std::string& message) {
    return refusal(404, "404", message);
}

// A request as the record keeps it: its texts end to end in one block, each after its
// length. Under load the record is most of what the service keeps allocated, and a record is
// freed by whichever worker drops it, away from the worker that made it; one block per record
// keeps that cheap. The query and the cookies are decoded again when the record is read.
struct KeptRequest {
    std::string bytes;
    int status = 0;
};

// The length is written as 4 bytes in host byte order, then the text. For example, "GET" takes 7
// bytes: the length 3, then the three letters.
void putText(std::string& out, std::string_view text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out.append(text);
}

// The result views the caller's buffer and is valid only while that buffer lives. The length goes
// through memcpy because it may sit at any alignment.
std::string_view takeText(std::string_view& in) {
    std::uint32_t size = 0;
    std::memcpy(&size, in.data(), sizeof size);
    const std::string_view text = in.substr(sizeof size, size);
    in.remove_prefix(sizeof size + size);
    return text;
}

// Counts 8 bytes of lengths per pair plus the texts. The 4-byte count that putFields writes first
// is added separately by pack.
std::size_t fieldsBytes(const Fields& fields) {
    std::size_t bytes = 0;
    for (const auto& [name, value] : fields) {
        bytes += 2 * sizeof(std::uint32_t) + name.size() + value.size();
    }
    return bytes;
}

void putFields(std::string& out, const Fields& fields) {
    const auto count = static_cast<std::uint32_t>(fields.size());
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const auto& [name, value] : fields) {
        putText(out, name);
        putText(out, value);
    }
}

Fields takeFields(std::string_view& in) {
    std::uint32_t count = 0;
    std::memcpy(&count, in.data(), sizeof count);
    in.remove_prefix(sizeof count);
    Fields fields;
    fields.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The name is taken on its own line because function arguments have no fixed evaluation
        // order, and the name must be read before the value.
        const std::string_view name = takeText(in);
        fields.emplace_back(name, takeText(in));
    }
    return fields;
}

// The write order (method, path, target, body, refusal, headers, form) is the order that unpack
// reads, so the two must change together. The exact size is reserved first, so capacity matches
// the content; with every text empty and no fields, that is 28 bytes.
KeptRequest pack(const RecordedRequest& record) {
    KeptRequest kept;
    kept.status = record.status;
    const std::string_view texts[] = {record.method, record.path, record.target, record.body,
                                      record.refusal};
    std::size_t size =
        fieldsBytes(record.headers) + fieldsBytes(record.form) + 2 * sizeof(std::uint32_t);
    for (const auto text : texts) {
        size += sizeof(std::uint32_t) + text.size();
    }
    kept.bytes.reserve(size);
    for (const auto text : texts) {
        putText(kept.bytes, text);
    }
    putFields(kept.bytes, record.headers);
    putFields(kept.bytes, record.form);
    return kept;
}

// The record as it was before packing: the query and cookies come from the target and the
// headers as recordOf takes them; the form was kept, as it was decoded from the whole body.
RecordedRequest unpack(const KeptRequest& kept) {
    std::string_view in = kept.bytes;
    RecordedRequest record;
    record.status = kept.status;
    record.method = takeText(in);
    record.path = takeText(in);
    record.target = takeText(in);
    record.body = takeText(in);
    record.refusal = takeText(in);
    record.headers = takeFields(in);
    record.form = takeFields(in);
    if (const auto mark = record.target.find('?'); mark != std::string::npos) {
        record.query = decodeForm(std::string_view(record.target).substr(mark + 1));
    }
    for (const auto& [name, value] : record.headers) {
        if (equalsIgnoringCase(name, "Cookie")) {
            const Fields cookies = parseCookies(value);
            record.cookies.insert(record.cookies.end(), cookies.begin(), cookies.end());
        }
    }
    return record;
}

// What a record holds in memory, near enough to bound the record by.
std::size_t keptBytes(const KeptRequest& kept) {
    // Uses capacity, not size, because capacity is what the block actually holds; store counts
    // this figure against maxRecordBytes.
    return sizeof kept + kept.bytes.capacity();
}

} // namespace

struct DevService::Impl {
    explicit Impl(ServiceLimits bounds) : limits(bounds) {}

    const ServiceLimits limits;
    // Added to the system clock for every answer, so tests can move the service's time without
    // waiting.
    std::atomic<std::int64_t> timeShiftSeconds{0};
    mutable std::mutex mutex;
    std::condition_variable wake;
    // The failure switch is read by every API request; it is set with its parameter first,
    // so a request that sees the failure sees the parameter set with it.
    std::atomic<Failure> failure{Failure::None};
    std::atomic<std::int64_t> delayMilliseconds{0};
    // The default of 2 makes a large body the empty JSON string: the one chunk gets a quote at
    // both ends.
    std::atomic<std::size_t> largeBodyBytes{2};
    std::deque<KeptRequest> records;
    // The sizes are kept so that dropping a record subtracts exactly what was added for it, and
    // recordedBytes always equals their sum.
    std::deque<std::size_t> recordSizes; // keptBytes of each record, in the same order
    std::size_t recordedBytes = 0;
    std::function<void(const RecordedRequest&)> observer;
    // Guarded by mutex. Setting it ends every delayed wait in serve.
    bool stopping = false;

    std::unique_ptr<GuardedServer> server;
    std::thread thread;
    // Set when listen returns, so start can tell a listen that failed from one that has not begun
    // yet.
    std::atomic<bool> listenEnded{false};
    std::atomic<int> port{0};
    std::unique_ptr<WorksApi> works;
    std::unique_ptr<StatisticsApi> statistics;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port.load()); }

    std::chrono::system_clock::time_point now() const {
        return std::chrono::system_clock::now() + std::chrono::seconds(timeShiftSeconds.load());
    }

    // Takes the record: its body is cut to a prefix before it is kept.
    void store(RecordedRequest&& record) {
        // shrink_to_fit releases the cut part, so the memory kept matches the prefix.
        if (record.body.size() > limits.recordedBodyBytes) {
            record.body.resize(limits.recordedBodyBytes);
            record.body.shrink_to_fit();
        }
        KeptRequest kept = pack(record);
        const std::size_t bytes = keptBytes(kept);
        std::function<void(const RecordedRequest&)> tell;
        // Dropped records are freed after the lock is let go: the lock is held only to move.
        std::vector<std::string> dropped;
        {
            std::lock_guard lock(mutex);
            // The observer is copied under the lock and called after it is released, so a slow
            // observer does not hold up other workers. A call may therefore run after
            // setRequestObserver has replaced it.
            tell = observer;
            records.push_back(std::move(kept));
            recordSizes.push_back(bytes);
            recordedBytes += bytes;
            // Oldest records go first until both bounds hold. A single record larger than
            // maxRecordBytes is itself dropped, which leaves the list empty.
            while (!records.empty() &&
                   (records.size() > limits.maxRecords || recordedBytes > limits.maxRecordBytes)) {
                recordedBytes -= recordSizes.front();
                dropped.push_back(std::move(records.front().bytes));
                records.pop_front();
                recordSizes.pop_front();
            }
        }
        if (tell) {
            // The observer receives the unpacked record with its body already cut, on the worker
            // thread that served it.
            tell(record);
        }
    }

    Answer answer(Route route, const RecordedRequest& request) {
        // Read once, so every route sees the same shifted time for one answer.
        const auto now = this->now();
        switch (route) {
        case Route::SignIn:
            return works->signIn(request, baseUrl(), now);
        case Route::SocialSignIn:
            return works->socialSignIn(request, now);
        case Route::AppList:
            return works->appList(request, baseUrl(), now);
        case Route::ReadingQuantity:
            return statistics->hourly(HourlyStatistic::ReadingQuantity, request, now);
        case Route::ShareRatio:
            return statistics->hourly(HourlyStatistic::ShareRatio, request, now);
        case Route::HeatPropagation:
            return statistics->hourly(HourlyStatistic::HeatPropagation, request, now);
        case Route::SpreadLevel:
            return statistics->level(request, now);
        case Route::Preview: {
            const std::string prefix = "/preview/";
            // The route pattern guarantees the "/preview/" prefix, so the rest of the path is the
            // work's key.
            auto page =
                previewPage(std::string_view(request.path).substr(prefix.size()), baseUrl());
            if (!page) {
                Answer missing{404,
                               "text/html;charset=UTF-8",
                               "<html><body>no such work</body></html>",
                               {},
                               "no such work"};
                return missing;
            }
            return Answer{200, "text/html;charset=UTF-8", std::move(*page), {}, {}};
        }
        case Route::Image: {
            const auto& images = sampleImages();
            // Looked up by the exact path, so a query or trailing slash is not found.
            const auto found = images.find(request.path);
            if (found == images.end()) {
                return notFound("no such image");
            }
            return Answer{200, "image/png", found->second, {}, {}};
        }
        case Route::NotFound:
            break;
        }
        return notFound("no such path");
    }

    void serve(const httplib::Request& req, httplib::Response& res, Route route) {
        // The request is recorded first, so answers that fail or close are recorded too.
        RecordedRequest record = recordOf(req);
        Failure chosen = Failure::None;
        std::size_t bodyBytes = 0;
        if (isApi(route)) {
            // The acquire load pairs with the release stores in setDelay and setLargeBody, so a
            // request that sees Delay or LargeBody also sees the parameter stored before it.
            chosen = failure.load(std::memory_order_acquire);
            bodyBytes = largeBodyBytes.load(std::memory_order_relaxed);
            if (chosen == Failure::Delay) {
                // The delay is read again on each wake, so that a shorter one set meanwhile
                // lets the answer go.
                const auto since = std::chrono::steady_clock::now();
                std::unique_lock lock(mutex);
                while (!stopping) {
                    // The deadline is recomputed from the current delay on each wake. For example,
                    // if a 5 s delay is cut to 100 ms one second in, the next wake finds the
                    // deadline passed and answers.
                    const auto until = since + std::chrono::milliseconds(delayMilliseconds.load(
                                                   std::memory_order_relaxed));
                    if (std::chrono::steady_clock::now() >= until)
                        break;
                    wake.wait_until(lock, until);
                }
            }
        }

        Answer reply;
        switch (chosen) {
        case Failure::None:
        case Failure::Delay:
            reply = answer(route, record);
            break;
        // The response is left empty. Shutting the socket makes httplib's write fail, so the
        // client sees the connection close without an answer.
        case Failure::CloseWithoutAnswer:
            record.refusal = "closed without an answer";
            store(std::move(record));
            shutdownConnections(port.load(), req.remote_port);
            return;
        case Failure::ServerErrorJson:
            reply = jsonAnswer({{"errorcode", "500"}, {"msg", "internal server error"}}, 500);
            reply.refusal = "server error with a JSON body";
            break;
        case Failure::ServerErrorNotJson:
            reply = Answer{500,
                           "text/html",
                           "<html><body><h1>500 Internal Server Error</h1></body></html>",
                           {},
                           "server error with an HTML body"};
            break;
        case Failure::NotJson:
            reply = Answer{200,
                           "text/html",
                           "<html><body>maintenance</body></html>",
                           {},
                           "a body that is not JSON"};
            break;
        case Failure::LargeBody:
            record.status = 200;
            record.refusal = "a large body";
            store(std::move(record));
            res.status = 200;
            // Streamed in chunks of at most 64 KiB. Below 2 bytes the body is zeros: one byte
            // gives "0", a JSON number. For 5 bytes the single chunk "aaaaa" becomes "\"aaa\"".
            res.set_content_provider(
                bodyBytes, "application/json",
                [bodyBytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    // A JSON text: a quote, letters, a quote.
                    std::string chunk(std::min<std::size_t>(length, 64 * 1024),
                                      bodyBytes >= 2 ? 'a' : '0');
                    if (bodyBytes >= 2 && offset == 0) {
                        chunk.front() = '"';
                    }
                    if (bodyBytes >= 2 && offset + chunk.size() == bodyBytes) {
                        chunk.back() = '"';
                    }
                    return sink.write(chunk.data(), chunk.size());
                });
            return;
        }

        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            res.set_header(name, value);
        }
        res.set_content(reply.body, reply.contentType);
        // The record takes the reply's status and refusal text, which is empty for normal answers.
        record.status = reply.status;
        record.refusal = reply.refusal;
        store(std::move(record));
    }
};

DevService::DevService(ServiceLimits limits) : impl_(std::make_unique<Impl>(limits)) {}

DevService::~DevService() {
    stop();
}

// A second start returns the port already in use and ignores the requested one.
int DevService::start(int port) {
    if (impl_->server) {
        return impl_->port;
    }
    sampleImages();    // drawn once, before anything is served
    localtime::load(); // the zone is read here, not per answer
    // Reads the current config::settings(), so values a test changes before start reach the works
    // and statistics APIs.
    const config::Settings& settings = config::settings();
    const ServiceLimits& limits = impl_->limits;
    impl_->works = std::make_unique<WorksApi>(settings, limits.maxSessions, limits.sessionLifetime);
    impl_->statistics =
        std::make_unique<StatisticsApi>(settings.statsPfid, settings.statsSigningConstant);
    {
        std::lock_guard lock(impl_->mutex);
        // Cleared so that delays wait again after a stop and a restart.
        impl_->stopping = false;
    }

    auto server = std::make_unique<GuardedServer>(
        GuardedServer::Bounds{limits.requestTimeout, limits.maxHeadBytes, 1000});
    server->set_payload_max_length(limits.maxBodyBytes);
    // A connection keeps its worker while it is open, so slow clients need many workers (each
    // held for at most requestTimeout).
    const std::size_t workers = std::max<std::size_t>(limits.workers, 1);
    server->new_task_queue = [workers] { return new WorkerPool(workers); };
    // httplib's default adds SO_REUSEPORT, which would let a second service share the port
    // and take part of the requests. Answers go out in two writes (head, then body): without
    // TCP_NODELAY, which accepted sockets inherit, each answer on a kept-alive connection
    // waits for the client's delayed acknowledgement.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    Impl* impl = impl_.get();
    // Ranges were dropped before routing; several are refused, so that one short request
    // cannot ask for an answer many times its size.
    server->set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
        // When more than one range was asked, the request is recorded with status 416 and answered
        // here, never reaching a route.
        if (GuardedServer::rangesAsked() <= 1) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        RecordedRequest record = recordOf(req);
        record.status = 416;
        record.refusal = "several ranges are not served";
        impl->store(std::move(record));
        res.status = 416;
        res.set_content("several ranges are not served\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    auto route = [impl](Route r) {
        return [impl, r](const httplib::Request& req, httplib::Response& res) {
            impl->serve(req, res, r);
        };
    };
    server->Post("/api/user/applogin", route(Route::SignIn));
    server->Post("/api/user/thirdcallback", route(Route::SocialSignIn));
    server->Get("/api/app/applist", route(Route::AppList));
    server->Get("/analysis/app/appId", route(Route::ReadingQuantity));
    server->Get("/analysis/share/appId", route(Route::ShareRatio));
    server->Get("/analysis/stat/appId", route(Route::HeatPropagation));
    server->Get("/analysis/level/appId", route(Route::SpreadLevel));
    // httplib tries handlers in registration order and takes the first match, so the catch-all
    // patterns must stay last.
    server->Get("/preview/[^/]+", route(Route::Preview));
    server->Get("/images/.+|/ToviraApp/.+", route(Route::Image));
    server->Get(".*", route(Route::NotFound));
    server->Post(".*", route(Route::NotFound));

    int bound = 0;
    // Port 0 binds any free port; 1 to 65535 binds that port. Anything else, or a failed bind,
    // leaves `bound` at 0 or below, and start returns 0.
    if (port == 0) {
        bound = server->bind_to_any_port("127.0.0.1");
    } else if (port > 0 && port < 65536 && server->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0 || !server->setListenBacklog(limits.listenBacklog)) {
        return 0;
    }
    // The port and server are set before the thread starts, so handlers never see port 0 while
    // serving.
    impl_->port = bound;
    impl_->listenEnded = false;
    impl_->server = std::move(server);
    impl_->thread = std::thread([impl] {
        impl->server->listen_after_bind();
        impl->listenEnded = true;
    });
    // Waits until the server runs or listen has already returned, which happens when it fails.
    while (!impl_->server->is_running() && !impl_->listenEnded) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread has ended; stop joins it and clears the server, so a later start can try again.
    if (!impl_->server->is_running()) {
        stop();
        return 0;
    }
    return bound;
}

void DevService::stop() {
    if (!impl_->server) {
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the mutex so a waiter cannot check the flag, miss the notify and sleep through
        // stop.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server->stop();
    // Kept-alive connections hold their workers; shutting them down lets those workers end.
    shutdownConnections(impl_->port, 0);
    impl_->thread.join();
    impl_->server.reset();
    // works and statistics are kept, so sessionCount still answers after a stop.
    impl_->port = 0;
}

int DevService::port() const {
    return impl_->port;
}

std::string DevService::baseUrl() const {
    return impl_->baseUrl();
}

void DevService::setTimeShift(std::chrono::seconds shift) {
    impl_->timeShiftSeconds = shift.count();
}

const ServiceLimits& DevService::limits() const {
    return impl_->limits;
}

std::size_t DevService::sessionCount() const {
    return impl_->works ? impl_->works->sessionCount() : 0;
}

// Choosing Delay or LargeBody this way keeps whatever delay or size was set before.
void DevService::setFailure(Failure failure) {
    impl_->failure.store(failure, std::memory_order_release);
}

void DevService::setDelay(std::chrono::milliseconds delay) {
    impl_->delayMilliseconds.store(delay.count(), std::memory_order_relaxed);
    // The delay is stored before the switch. The empty lock then waits out any waiter between its
    // deadline check and its wait, so the notify that follows is not missed.
    impl_->failure.store(Failure::Delay, std::memory_order_release);
    { std::lock_guard lock(impl_->mutex); }
    impl_->wake.notify_all();
}

void DevService::setLargeBody(std::size_t bytes) {
    impl_->largeBodyBytes.store(bytes, std::memory_order_relaxed);
    impl_->failure.store(Failure::LargeBody, std::memory_order_release);
}

std::vector<RecordedRequest> DevService::requests() const {
    std::vector<KeptRequest> kept;
    {
        std::lock_guard lock(impl_->mutex);
        // Copies the packed records under the lock and unpacks them after it is released, so
        // storing workers are not held up by decoding. The list is oldest first.
        kept.assign(impl_->records.begin(), impl_->records.end());
    }
    std::vector<RecordedRequest> unpacked;
    unpacked.reserve(kept.size());
    for (const auto& request : kept) {
        unpacked.push_back(unpack(request));
    }
    return unpacked;
}

void DevService::clearRequests() {
    // Unlike store, this frees the records while holding the lock.
    std::lock_guard lock(impl_->mutex);
    impl_->records.clear();
    impl_->recordSizes.clear();
    impl_->recordedBytes = 0;
}

void DevService::setRequestObserver(std::function<void(const RecordedRequest&)> observer) {
    // Applies to records stored after this call; an empty function stops the calls.
    std::lock_guard lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

} // namespace devservice
