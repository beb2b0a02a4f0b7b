// The works list: reading an answer into CellModel items against nlohmann-json building
// its tree of the same bytes, and what a load costs the main thread of the works screen
// up to the first frame that shows it.
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "config/Settings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/XHVemaroApi.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <functional>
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

// About 280 bytes a work: 100,000 works are a 28 MB answer. Covers and previews are on
// `base`.
std::string worksListBody(int count, const std::string& base) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        data.push_back({{"id", std::to_string(100000 + i)},
                        {"name", "作品 " + std::to_string(i)},
                        {"desc", i % 3 ? nlohmann::json("转发给好友一起看") : nlohmann::json()},
                        {"createtime", serviceTime(i)},
                        {"updatetime", "2016-01-06T09:12:45.000Z"},
                        {"imgPath", base + "/images/cover/" + std::to_string(i)},
                        {"previewurl", base + "/preview/" + std::to_string(i)},
                        {"total", i},
                        {"viewcount", std::to_string(i * 7)}});
    }
    return nlohmann::json{{"errorcode", "0"}, {"data", data}}.dump();
}

const std::string& tenThousandWorks() {
    // Read only, never fetched.
    static const std::string body = worksListBody(10000, "http://127.0.0.1:49152");
    return body;
}

void BM_WorksListToCellModels(benchmark::State& state) {
    const std::string& body = tenThousandWorks(); // made before the clock runs
    for (auto _ : state)
        benchmark::DoNotOptimize(XHVemaroApi::appListFromBody(body));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WorksListToCellModels)->Unit(benchmark::kMillisecond);

// Baseline: nlohmann-json building its tree of the same bytes, every field of every work
// visited.
void BM_WorksListParseOnly(benchmark::State& state) {
    const std::string& body = tenThousandWorks();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(body);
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

// Runs the main loop until `done` holds and returns the main thread's time spent running
// tasks meanwhile (negative after `timeoutSeconds`). Its sleeps between tasks are not
// counted: on this VM each wake-up costs the sleeping thread 0.2 to 0.8 ms, which would
// make the figure follow how long the transfer takes rather than what the app does.
double workUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    double work = 0;
    for (;;) {
        const double start = mainThreadSeconds();
        RunLoop::main().runPending();
        const bool finished = done();
        work += mainThreadSeconds() - start;
        if (finished)
            return work;
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        RunLoop::main().waitForWork(0.05);
    }
}

// The works screen in a window loads a list of state.range(0) works over loopback, again
// and again. The figure is the time the main thread works on one load, from the grid's
// reload to the end of the first frame after it: sending the request, the answer's
// arrival, dropping the old list, applying the new one, laying the grid out and drawing
// the screen. Reading the answer, the transfer and the server run on other threads and
// are not counted. The baseline is the same with 10 works; 200,000 is the most a list may
// hold.
void BM_WorksListMainThread(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    httplib::Server server;
    const int port = server.bind_to_any_port("127.0.0.1");
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string body = worksListBody(count, base);
    server.Get("/api/app/applist", [&](const httplib::Request&, httplib::Response& res) {
        // A type the server does not compress: brotli over 28 MB would take it seconds.
        res.set_content(body, "application/octet-stream");
    });
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const config::Settings saved = config::settings();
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
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    const auto frame = [&] {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        WindowRenderer::render(*window, cr);
        cairo_destroy(cr);
    };
    if (!RunLoop::main().runUntil(loaded, 60))
        state.SkipWithError("the answer was refused");
    frame();

    for (auto _ : state) {
        const double start = mainThreadSeconds();
        grid->reload();
        const double reloading = mainThreadSeconds() - start;
        const double loading = workUntil(loaded, 60);
        if (loading < 0) {
            state.SkipWithError("the list did not load");
            break;
        }
        const double drawing = mainThreadSeconds();
        frame();
        state.SetIterationTime(reloading + loading + mainThreadSeconds() - drawing);
    }
    state.counters["answer_MB"] = static_cast<double>(body.size()) / 1e6;

    cairo_surface_destroy(surface);
    window.reset();
    RunLoop::main().useRealClock();
    config::settings() = saved;
    server.stop();
    serving.join();
}
BENCHMARK(BM_WorksListMainThread)
    ->Arg(10)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
