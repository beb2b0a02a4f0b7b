// Frames of whole screens, and start-up to the first frame.
#include "app/AppDelegate.h"
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "statistics/XHInformationShowViewController.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

// Waits for the transfers of the screen while the manual clock stands, then lets every
// animation end.
void settle() {
    RunLoop::main().runUntil([] { return false; }, 0.5);
    RunLoop::main().advance(3);
}

// One 750 x 1334 frame of the statistics screen showing a day of reading quantities.
void BM_StatisticsScreenFrame(benchmark::State& state) {
    devservice::DevService service;
    service.start(0);
    config::settings().statsBaseUrl = service.baseUrl();
    RunLoop::main().useManualClock(RealClock().now());

    auto window = std::make_shared<UIWindow>();
    auto screen = std::make_shared<XHInformationShowViewController>();
    screen->setNameID(std::string("0"));
    screen->setName(std::string("春日新品发布会"));
    screen->setViewcount(std::string("1288"));
    auto stack = UINavigationController::initWithRootViewController(screen);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    settle();

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        WindowRenderer::render(*window, cr);
        cairo_destroy(cr);
    }
    cairo_surface_destroy(surface);
    window.reset();
    RunLoop::main().useRealClock();
    service.stop();
}
BENCHMARK(BM_StatisticsScreenFrame)->Unit(benchmark::kMillisecond);

// From the end of launching, not counting the launch hold, to the first rendered frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tovira-bench-" + std::to_string(::getpid()));
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    RunLoop::main().useManualClock(RealClock().now());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    for (auto _ : state) {
        auto delegate = std::make_shared<AppDelegate>();
        delegate->didFinishLaunchingWithOptions(UIApplication::sharedApplication(), {});
        state.PauseTiming();
        RunLoop::main().advance(AppDelegate::launchHold); // the hold itself is not counted
        state.ResumeTiming();
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        WindowRenderer::render(*delegate->window(), cr);
        cairo_destroy(cr);
    }
    cairo_surface_destroy(surface);
    RunLoop::main().useRealClock();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// Frames of the works screen while its row of cards scrolls one pixel at a time back and
// forth over a stretch that keeps two cards and the banner on screen. The list is handed
// to the grid directly; covers and banner pictures come from the stand-in service.
void worksScreenScrollFrames(benchmark::State& state, bool shadows) {
    devservice::DevService service;
    service.start(0);
    config::settings().worksBaseUrl = service.baseUrl(); // not signed in: the load fails
    config::settings().imageHost = service.baseUrl();
    RunLoop::main().useManualClock(RealClock().now());

    auto window = std::make_shared<UIWindow>();
    auto scene = std::make_shared<MySceneController>();
    window->setRootViewController(UINavigationController::initWithRootViewController(scene));
    window->makeKeyAndVisible();
    auto grid = scene->collectionViewController();
    RunLoop::main().runUntil([&] { return grid->dataArray().has_value(); }, 10);

    std::vector<std::shared_ptr<CellModel>> works;
    for (int i = 0; i < 20; ++i) {
        auto work = std::make_shared<CellModel>();
        work->setId(std::to_string(100 + i));
        work->setName("作品 " + std::to_string(i));
        work->setCreatetime(std::string("2016-01-05 18:30"));
        work->setViewcount(std::to_string(1000 + i));
        const char* covers[] = {"0", "1042", "2077", "3150"};
        work->setImgPath(service.baseUrl() + "/images/cover/" + covers[i % 4] + ".png");
        works.push_back(work);
    }
    grid->setDataArray(works);
    auto view = grid->collectionView();
    view->reloadData();
    window->layoutIfNeeded();
    // Bring every cover of the stretch in once.
    const double width = view->bounds().size.width;
    for (double x = 0; x <= width; x += width / 4) {
        view->setContentOffset(CGPointMake(x, 0));
        RunLoop::main().runUntil(
            [] { return NSURLSession::sharedSession().runningTransfers() == 0; }, 10);
    }
    RunLoop::main().runUntil([] { return false; }, 0.3);
    RunLoop::main().advance(3);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    const double start = width / 4;
    int step = 0;
    for (auto _ : state) {
        // 0.5 points is one pixel at scale 2; 80 steps there and 80 back.
        const int phase = step++ % 160;
        view->setContentOffset(CGPointMake(start + 0.5 * (phase < 80 ? phase : 160 - phase), 0));
        if (!shadows)
            for (const auto& cell : view->visibleCells())
                cell->layer()->setShadowOpacity(0);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        WindowRenderer::render(*window, cr);
        cairo_destroy(cr);
    }
    state.counters["cards"] = static_cast<double>(view->visibleCells().size());
    cairo_surface_destroy(surface);
    window.reset();
    RunLoop::main().useRealClock();
    service.stop();
}

void BM_WorksScreenScrollFrame(benchmark::State& state) {
    worksScreenScrollFrames(state, true);
}
BENCHMARK(BM_WorksScreenScrollFrame)->Unit(benchmark::kMillisecond);

void BM_WorksScreenScrollFrameNoShadows(benchmark::State& state) {
    worksScreenScrollFrames(state, false);
}
BENCHMARK(BM_WorksScreenScrollFrameNoShadows)->Unit(benchmark::kMillisecond);

} // namespace
