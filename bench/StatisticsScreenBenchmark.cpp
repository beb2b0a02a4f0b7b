// The statistics screen from the tap that pushes it to its first frames.
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/collections/UICollectionView.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "statistics/XHChartCollectionViewController.h"
#include "statistics/XHInformationShowViewController.h"
#include "statistics/XHReadingQuantityChartViewCell.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

using namespace platform;

namespace {

void renderFrame(UIWindow& window, cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    WindowRenderer::render(window, cr);
    cairo_destroy(cr);
}

// The reading-quantity chart of a pushed screen once its answer is in.
bool chartHasItsDay(XHInformationShowViewController& screen) {
    const auto pager = screen.collectView();
    if (!pager)
        return false;
    const auto cell = std::dynamic_pointer_cast<XHReadingQuantityChartViewCell>(
        pager->collectionView()->cellForItemAtIndexPath(NSIndexPath{0, 0}));
    return cell && cell->readingQuantityView() && cell->readingQuantityView()->currTime();
}

// Main-thread time of a push (without the slide, so that the first frame shows it all):
// building the screen and its first frame, then, once the day's answer has come over
// loopback (the wait is not counted), the first frame that shows the chart. Both frames
// are 750 x 1334.
void BM_StatisticsScreenFirstFrame(benchmark::State& state) {
    devservice::DevService service;
    service.start(0);
    config::settings().statsBaseUrl = service.baseUrl();
    RunLoop::main().useManualClock(RealClock().now());

    auto window = std::make_shared<UIWindow>();
    auto stack =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    RunLoop::main().advance(1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    renderFrame(*window, surface);

    for (auto _ : state) {
        auto screen = std::make_shared<XHInformationShowViewController>();
        screen->setNameID(std::string("0"));
        screen->setName(std::string("春日新品发布会"));
        screen->setViewcount(std::string("1288"));
        stack->pushViewController(screen, false);
        renderFrame(*window, surface);
        state.PauseTiming();
        if (!RunLoop::main().runUntil([&] { return chartHasItsDay(*screen); }, 10)) {
            state.SkipWithError("no answer from the stand-in service");
            break;
        }
        state.ResumeTiming();
        renderFrame(*window, surface);
        state.PauseTiming();
        stack->popViewControllerAnimated(false);
        screen.reset();
        RunLoop::main().advance(3);
        renderFrame(*window, surface);
        state.ResumeTiming();
    }
    cairo_surface_destroy(surface);
    window.reset();
    RunLoop::main().useRealClock();
    service.stop();
}
BENCHMARK(BM_StatisticsScreenFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
