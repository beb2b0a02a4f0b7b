// Frames of whole screens, and start-up to the first frame.
#include "app/AppDelegate.h"
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/Clock.h"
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

} // namespace
