// The works list: reading an answer into CellModel items against nlohmann-json building
// its tree of the same bytes, and what a load costs the main thread of the works screen.
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "config/Settings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "service/XHVemaroApi.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

using namespace platform;

namespace {

// A service time for work `i`: the works were made about an hour apart over the years,
// so that no two convert alike.
std::string serviceTime(int i) {
    const std::time_t t = 1420070400 + static_cast<std::time_t>(i) * 3931;
    std::tm fields{};
    gmtime_r(&t, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &fields);
    return text;
}

// About 230 bytes a work: 100,000 works are a 23 MB answer.
std::string worksListBody(int count) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        data.push_back({{"id", std::to_string(100000 + i)},
                        {"name", "作品 " + std::to_string(i)},
                        {"desc", i % 3 ? nlohmann::json("转发给好友一起看") : nlohmann::json()},
                        {"createtime", serviceTime(i)},
                        {"updatetime", "2016-01-06T09:12:45.000Z"},
                        {"imgPath", "http://127.0.0.1:8765/images/cover/" + std::to_string(i)},
                        {"previewurl", "http://127.0.0.1:8765/preview/" + std::to_string(i)},
                        {"total", i},
                        {"viewcount", std::to_string(i * 7)}});
    }
    return nlohmann::json{{"errorcode", "0"}, {"data", data}}.dump();
}

const std::string& tenThousandWorks() {
    static const std::string body = worksListBody(10000);
    return body;
}

void BM_WorksListToCellModels(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(XHVemaroApi::appListFromBody(tenThousandWorks()));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WorksListToCellModels)->Unit(benchmark::kMillisecond);

// Baseline: nlohmann-json building its tree of the same bytes, every field of every work
// visited.
void BM_WorksListParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto json = nlohmann::json::parse(tenThousandWorks());
        std::size_t fields = 0;
        for (const auto& work : json["data"])
            fields += work.size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WorksListParseOnly)->Unit(benchmark::kMillisecond);

double mainThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The works screen in a window loads a list of state.range(0) works over loopback, again
// and again. The figure is the time the main thread spends on one load, from the grid's
// reload until it holds the new list and has asked its view to reload: the answer's
// arrival, the reading (when done there), dropping the old list and applying the new.
// The transfer and the server run on other threads and are not counted.
void BM_WorksListMainThread(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string body = worksListBody(count);
    httplib::Server server;
    server.Get("/api/app/applist", [&](const httplib::Request&, httplib::Response& res) {
        // A type the server does not compress: brotli over 23 MB would take it seconds.
        res.set_content(body, "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const config::Settings saved = config::settings();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    config::settings().worksBaseUrl = base;
    config::settings().imageHost = base;
    RunLoop::main().useManualClock(RealClock().now());

    auto window = std::make_shared<UIWindow>();
    auto scene = std::make_shared<MySceneController>();
    auto stack = UINavigationController::initWithRootViewController(scene);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    const auto grid = scene->collectionViewController();
    const auto loaded = [&] {
        return grid->dataArray() && grid->dataArray()->size() == static_cast<std::size_t>(count);
    };
    if (!RunLoop::main().runUntil(loaded, 60))
        state.SkipWithError("the answer was refused");

    for (auto _ : state) {
        const double start = mainThreadSeconds();
        grid->reload();
        if (!RunLoop::main().runUntil(loaded, 60)) {
            state.SkipWithError("the list did not load");
            break;
        }
        state.SetIterationTime(mainThreadSeconds() - start);
    }
    state.counters["answer_MB"] = static_cast<double>(body.size()) / 1e6;

    window.reset();
    RunLoop::main().useRealClock();
    config::settings() = saved;
    server.stop();
    serving.join();
}
BENCHMARK(BM_WorksListMainThread)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
