// Peak memory of the app with a works list and a statistics screen open, measured in a
// fresh process of its own: the benchmark starts this program again to run only the app's
// part, and reads that process's peak from the system when it ends. The servers (the
// stand-in service and the works list) run in a third process, so that neither their
// memory nor anything an earlier benchmark left behind counts as the app's.
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "statistics/XHInformationShowViewController.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace platform;

namespace {

// A works list of `count` works whose covers are on `imageBase`, about 250 bytes a work.
std::string worksList(int count, const std::string& imageBase) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        data.push_back({{"id", std::to_string(100000 + i)},
                        {"name", "作品 " + std::to_string(i)},
                        {"desc", "转发给好友一起看"},
                        {"createtime", "2016-01-05T18:30:00.000Z"},
                        {"updatetime", "2016-01-06T09:12:45.000Z"},
                        {"imgPath", imageBase + "/images/cover/0.png"},
                        {"previewurl", imageBase + "/preview/" + std::to_string(i)},
                        {"total", i},
                        {"viewcount", std::to_string(i)}});
    return nlohmann::json{{"errorcode", "0"}, {"data", data}}.dump();
}

// The servers in a child process; the parent learns their addresses through a pipe and
// ends the child when it is done.
class ServersProcess {
public:
    // The works list answer is `makeBody(covers' base address)`.
    using MakeBody = std::function<std::string(const std::string& imageBase)>;

    explicit ServersProcess(const MakeBody& makeBody) {
        int ports[2];
        if (::pipe(ports) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ports[0]);
            serve(ports[1], makeBody);
            ::_exit(0);
        }
        ::close(ports[1]);
        char line[128] = {};
        std::size_t used = 0;
        while (used + 1 < sizeof line) {
            const ssize_t got = ::read(ports[0], line + used, sizeof line - 1 - used);
            if (got <= 0)
                break;
            used += static_cast<std::size_t>(got);
            if (std::string_view(line, used).find('\n') != std::string_view::npos)
                break;
        }
        ::close(ports[0]);
        int service = 0;
        int works = 0;
        if (std::sscanf(line, "%d %d", &service, &works) == 2) {
            serviceUrl_ = "http://127.0.0.1:" + std::to_string(service);
            worksUrl_ = "http://127.0.0.1:" + std::to_string(works);
        }
    }
    ~ServersProcess() {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
    }
    ServersProcess(const ServersProcess&) = delete;
    ServersProcess& operator=(const ServersProcess&) = delete;

    bool ok() const { return !serviceUrl_.empty(); }
    const std::string& serviceUrl() const { return serviceUrl_; }
    const std::string& worksUrl() const { return worksUrl_; }

private:
    static void serve(int out, const MakeBody& makeBody) {
        devservice::DevService service; // statistics, covers and banner images
        service.start(0);
        httplib::Server works;
        const std::string body = makeBody(service.baseUrl());
        works.Get("/api/app/applist", [&](const httplib::Request&, httplib::Response& res) {
            // A type the server does not compress: brotli over 25 MB would take it seconds.
            res.set_content(body, "application/octet-stream");
        });
        const int port = works.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { works.listen_after_bind(); });
        while (!works.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string servicePort = service.baseUrl().substr(service.baseUrl().rfind(':') + 1);
        const std::string line = servicePort + " " + std::to_string(port) + "\n";
        [[maybe_unused]] const ssize_t written = ::write(out, line.data(), line.size());
        ::close(out);
        for (;;)
            ::pause(); // until the parent's SIGTERM
    }

    pid_t child_ = -1;
    std::string serviceUrl_;
    std::string worksUrl_;
};

// What the fresh process learns from its environment.
constexpr const char* kWorksUrl = "TOVIRA_BENCH_MEMORY_WORKS_URL";
constexpr const char* kServiceUrl = "TOVIRA_BENCH_MEMORY_SERVICE_URL";
constexpr const char* kWorks = "TOVIRA_BENCH_MEMORY_WORKS";
// The fresh process's exit status once it has shown the whole list; any other status
// (a benchmark program that ran nothing ends with 0) is a failure.
constexpr int kListShown = 64;

// The app's part, in the fresh process: the works screen loads the list and shows it (as
// many cards as the environment says: one for a list that fails), then the statistics
// screen opens over it and shows its charts. Exits with kListShown once the whole list
// has been shown.
void BM_AppPeakMemoryInThisProcess(benchmark::State& state) {
    const std::size_t count = std::strtoul(std::getenv(kWorks), nullptr, 10);
    config::settings().worksBaseUrl = std::getenv(kWorksUrl);
    config::settings().statsBaseUrl = std::getenv(kServiceUrl);
    config::settings().imageHost = std::getenv(kServiceUrl);
    RunLoop::main().useManualClock(RealClock().now());
    bool shown = false;
    for (auto _ : state) {
        auto window = std::make_shared<UIWindow>();
        auto scene = std::make_shared<MySceneController>();
        auto stack = UINavigationController::initWithRootViewController(scene);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        auto grid = scene->collectionViewController();
        shown = RunLoop::main().runUntil(
            [&] { return grid->dataArray() && grid->dataArray()->size() == count; }, 60);
        WindowRenderer::renderToSurface(*window);

        auto statistics = std::make_shared<XHInformationShowViewController>();
        statistics->setNameID(std::string("0"));
        statistics->setName(std::string("作品 0"));
        statistics->setViewcount(std::string("0"));
        stack->pushViewController(statistics, false);
        RunLoop::main().runUntil([] { return false; }, 1.0);
        RunLoop::main().advance(3);
        WindowRenderer::renderToSurface(*window);
    }
    std::fflush(nullptr);
    ::_exit(shown ? kListShown : 1);
}

// Registered only in the process started for it.
[[maybe_unused]] const bool inThisProcess = [] {
    if (std::getenv(kWorks))
        benchmark::RegisterBenchmark("BM_AppPeakMemoryInThisProcess", BM_AppPeakMemoryInThisProcess)
            ->Iterations(1);
    return true;
}();

// Starts this program again with only the app's part to run; its peak resident memory in
// megabytes, or a negative value when it failed.
double peakOfFreshProcess(const ServersProcess& servers, int works) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.push_back(std::string(kWorks) + "=" + std::to_string(works));
    environment.push_back(std::string(kWorksUrl) + "=" + servers.worksUrl());
    environment.push_back(std::string(kServiceUrl) + "=" + servers.serviceUrl());
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--benchmark_filter=^BM_AppPeakMemoryInThisProcess/";
    char* argv[] = {program.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The app's log and the benchmark's report of the fresh process are not wanted here.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != kListShown)
        return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void measurePeak(benchmark::State& state, const ServersProcess::MakeBody& makeBody, int cards) {
    ServersProcess servers(makeBody);
    if (!servers.ok()) {
        state.SkipWithError("the servers' process did not start");
        return;
    }
    double peak = -1;
    for (auto _ : state)
        peak = peakOfFreshProcess(servers, cards);
    if (peak < 0)
        state.SkipWithError("the app's process did not show the whole list");
    state.counters["peak_MB"] = peak;
}

// The figure is state.range(0) works (200,000: the most a list may hold); the baseline is
// the same with 10 works, the process's own footprint.
void BM_PeakMemoryWithWorks(benchmark::State& state) {
    const int works = static_cast<int>(state.range(0));
    measurePeak(
        state, [works](const std::string& imageBase) { return worksList(works, imageBase); },
        works);
    state.counters["works"] = works;
}
BENCHMARK(BM_PeakMemoryWithWorks)
    ->Arg(10)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A hostile answer as large as an answer may be, all empty works: the list fails at the
// works cap and the reload card shows.
void BM_PeakMemoryWithEmptyWorksAnswer(benchmark::State& state) {
    measurePeak(
        state,
        [](const std::string&) {
            std::string body = R"({"data":[{})";
            const std::size_t limit = config::settings().maxBodyBytes;
            while (body.size() + 5 < limit)
                body += ",{}";
            return body + "]}";
        },
        1);
    state.counters["answer_MB"] = static_cast<double>(config::settings().maxBodyBytes) / 1e6;
}
BENCHMARK(BM_PeakMemoryWithEmptyWorksAnswer)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
