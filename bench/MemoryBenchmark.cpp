// Peak memory of the app with a works list of 10,000 works and a statistics screen open.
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

#include <sys/resource.h>

#include <chrono>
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

void BM_PeakMemoryWithTenThousandWorks(benchmark::State& state) {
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
    config::settings().worksBaseUrl = "http://127.0.0.1:" + std::to_string(port);
    config::settings().statsBaseUrl = service.baseUrl();
    config::settings().imageHost = service.baseUrl();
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
        state.counters["works"] = static_cast<double>(grid->dataArray()->size());
    }
    state.counters["peak_MB"] = peakMegabytes();
    RunLoop::main().useRealClock();
    works.stop();
    serving.join();
    service.stop();
}
BENCHMARK(BM_PeakMemoryWithTenThousandWorks)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
