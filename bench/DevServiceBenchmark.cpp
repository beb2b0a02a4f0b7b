// The stand-in service under concurrent kept-alive load: every client thread sends the same
// signed statistics request over its own connection. The baseline is a bare cpp-httplib
// server with the same workers answering the same bytes, so that the difference is what the
// service does per request (checks, answer, record). Both have the same workers, listen queue,
// socket options and requests per connection, and are driven by the same client code.
// Clients and servers share the machine's cores, and the client's work is a large part of the
// process's CPU time per request: the throughput ratio is that of the whole exchange, and it
// moves with other load on the machine, so compare medians of interleaved repetitions, e.g.
//   --benchmark_filter='KeptAlive|SameBytes' --benchmark_repetitions=10
//   --benchmark_enable_random_interleaving=true --benchmark_min_time=0.4
// cpu_us_per_request (the whole process's CPU time over the run) varies less than throughput.
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "devservice/Signing.h"
#include "platform/foundation/PercentEncoding.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

namespace {

std::string escaped(const std::string& text) {
    return platform::percentEncode(text, [](unsigned char b) {
        return std::isalnum(b) != 0 || b == '-' || b == '.' || b == '_' || b == '~';
    });
}

// The reading quantity of today for the sample work "2077", signed now.
std::string signedTarget() {
    const auto& settings = config::settings();
    const std::string appid = "2077";
    const std::string nonce = "100042";
    const std::string stamp =
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    const std::string encode = devservice::statisticsEncode(
        {nonce, stamp, settings.statsSigningConstant, settings.statsPfid, appid});
    const std::string signature =
        R"({"nonce":")" + nonce + R"(","timeStamp":")" + stamp + R"(","encode":")" + encode + "\"}";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[32];
    std::strftime(day, sizeof day, "%Y-%m-%d 00", &local);
    return "/analysis/app/appId?appid=" + appid + "&cntHD=1H&publishTime=" + escaped(day) +
           "&pfid=" + settings.statsPfid + "&signature=" + escaped(signature);
}

devservice::DevService& service() {
    static devservice::DevService* running = [] {
        auto* s = new devservice::DevService();
        s->start(0);
        return s;
    }();
    return *running;
}

// httplib listens with a queue of five: 64 clients connecting at once would lose SYNs and
// wait a second for their retry. The baseline gets the service's queue length.
class WideQueueServer : public httplib::Server {
public:
    void widenListenQueue(int backlog) { ::listen(svr_sock_, backlog); }
};

// A bare server answering the bytes that the service answers for `target`.
struct Baseline {
    std::unique_ptr<WideQueueServer> server = std::make_unique<WideQueueServer>();
    std::thread thread;
    int port = 0;
};

Baseline& baseline() {
    static Baseline* running = [] {
        auto* b = new Baseline();
        httplib::Client client("127.0.0.1", service().port());
        const auto answer = client.Get(signedTarget().c_str());
        const std::string body = answer ? answer->body : std::string();
        const std::string type =
            answer ? answer->get_header_value("Content-Type") : std::string("text/plain");
        const std::size_t workers = service().limits().workers;
        b->server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
        b->server->set_keep_alive_max_count(1000);
        // As the service does: without TCP_NODELAY on the accepted sockets, an answer's second
        // write waits for the client's delayed acknowledgement.
        b->server->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        });
        b->server->Get("/analysis/app/appId",
                       [body, type](const httplib::Request&, httplib::Response& res) {
                           res.set_content(body, type);
                       });
        b->port = b->server->bind_to_any_port("127.0.0.1");
        b->server->widenListenQueue(service().limits().listenBacklog);
        b->thread = std::thread([b] { b->server->listen_after_bind(); });
        while (!b->server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return b;
    }();
    return *running;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void keptAliveGets(benchmark::State& state, int port) {
    // Signed for each run (the service refuses stale signatures), by each thread, so that no
    // thread reads what another is writing.
    const std::string target = signedTarget();
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Connected and answered once before the clock runs: a run measures kept-alive requests,
    // not connecting nor a server's first connections.
    client.Get(target.c_str());
    static double cpuAtStart = 0;
    if (state.thread_index() == 0) {
        cpuAtStart = processCpuSeconds();
    }
    std::size_t bytes = 0;
    std::size_t failed = 0;
    for (auto _ : state) {
        const auto answer = client.Get(target.c_str());
        if (answer && answer->status == 200) {
            bytes += answer->body.size();
        } else {
            ++failed;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["failed"] = benchmark::Counter(static_cast<double>(failed));
    if (state.thread_index() == 0) {
        // The process's CPU time (clients, server, kernel) per request over the whole run:
        // what the server adds per request shows here even when other work on the machine
        // makes the throughput vary.
        const double total = static_cast<double>(state.iterations()) * state.threads();
        state.counters["cpu_us_per_request"] =
            benchmark::Counter((processCpuSeconds() - cpuAtStart) * 1e6 / total);
    }
}

void BM_DevServiceKeptAliveSignedGet(benchmark::State& state) {
    if (state.thread_index() == 0) {
        service().clearRequests();
    }
    keptAliveGets(state, service().port());
}
BENCHMARK(BM_DevServiceKeptAliveSignedGet)->ThreadRange(1, 64)->UseRealTime();

void BM_BareHttplibSameBytes(benchmark::State& state) {
    keptAliveGets(state, baseline().port);
}
BENCHMARK(BM_BareHttplibSameBytes)->ThreadRange(1, 64)->UseRealTime();

} // namespace
