// Peak memory of the app with a works list of 10,000 works and a statistics screen open.
// The servers (stand-in service and a works list of 10,000) run in a child process, so
// that neither their memory nor their compression counts as the app's.
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "statistics/XHInformationShowViewController.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace platform;

namespace {

// Answers every works-list request with 10,000 works whose covers are on `imageBase`.
std::string tenThousandWorks(const std::string& imageBase) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < 10000; ++i)
        data.push_back({{"id", std::to_string(100000 + i)},
                        {"name", "作品 " + std::to_string(i)},
                        {"desc", "转发给好友一起看"},
                        {"createtime", "2016-01-05T18:30:00.000Z"},
                        {"imgPath", imageBase + "/images/cover/0.png"},
                        {"previewurl", imageBase + "/preview/0"},
                        {"viewcount", std::to_string(i)}});
    return nlohmann::json{{"errorcode", "0"}, {"data", data}}.dump();
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The servers in a child process; the parent learns their addresses through a pipe and
// ends the child when it is done.
class ServersProcess {
public:
    ServersProcess() {
        int ports[2];
        if (::pipe(ports) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ports[0]);
            serve(ports[1]);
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
    static void serve(int out) {
        devservice::DevService service; // statistics, covers and banner images
        service.start(0);
        httplib::Server works;
        const std::string body = tenThousandWorks(service.baseUrl());
        works.Get("/api/app/applist", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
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

void BM_PeakMemoryWithTenThousandWorks(benchmark::State& state) {
    ServersProcess servers;
    if (!servers.ok()) {
        state.SkipWithError("the servers' process did not start");
        return;
    }
    config::settings().worksBaseUrl = servers.worksUrl();
    config::settings().statsBaseUrl = servers.serviceUrl();
    config::settings().imageHost = servers.serviceUrl();
    RunLoop::main().useManualClock(RealClock().now());

    for (auto _ : state) {
        auto window = std::make_shared<UIWindow>();
        auto scene = std::make_shared<MySceneController>();
        auto stack = UINavigationController::initWithRootViewController(scene);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        auto grid = scene->collectionViewController();
        RunLoop::main().runUntil([&] { return grid->dataArray() && grid->dataArray()->size() > 1; },
                                 30);
        WindowRenderer::renderToSurface(*window);

        auto statistics = std::make_shared<XHInformationShowViewController>();
        statistics->setNameID(std::string("0"));
        statistics->setName(std::string("作品 0"));
        statistics->setViewcount(std::string("0"));
        stack->pushViewController(statistics, false);
        RunLoop::main().runUntil([] { return false; }, 1.0);
        RunLoop::main().advance(3);
        WindowRenderer::renderToSurface(*window);
        state.counters["works"] =
            grid->dataArray() ? static_cast<double>(grid->dataArray()->size()) : 0;
    }
    state.counters["peak_MB"] = peakMegabytes();
    RunLoop::main().useRealClock();
}
BENCHMARK(BM_PeakMemoryWithTenThousandWorks)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
