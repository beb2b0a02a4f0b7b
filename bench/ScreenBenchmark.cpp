// Frames of whole screens, and start-up to the first frame.
#include "app/AppDelegate.h"
#include "app/Cell.h"
#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "statistics/XHInformationShowViewController.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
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

// The works screen showing two cards and the banner, its list handed to the grid directly;
// covers and banner pictures come from the stand-in service.
struct WorksScreen {
    devservice::DevService service;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UICollectionView> grid;
    double start = 0; // an offset that keeps two cards on screen

    WorksScreen() {
        service.start(0);
        config::settings().worksBaseUrl = service.baseUrl(); // not signed in: the load fails
        config::settings().imageHost = service.baseUrl();
        RunLoop::main().useManualClock(RealClock().now());

        window = std::make_shared<UIWindow>();
        auto scene = std::make_shared<MySceneController>();
        window->setRootViewController(UINavigationController::initWithRootViewController(scene));
        window->makeKeyAndVisible();
        auto controller = scene->collectionViewController();
        RunLoop::main().runUntil([&] { return controller->dataArray().has_value(); }, 10);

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
        controller->setDataArray(works);
        grid = controller->collectionView();
        grid->reloadData();
        window->layoutIfNeeded();
        // Bring every cover of the stretch in once.
        const double width = grid->bounds().size.width;
        for (double x = 0; x <= width; x += width / 4) {
            grid->setContentOffset(CGPointMake(x, 0));
            RunLoop::main().runUntil(
                [] { return NSURLSession::sharedSession().runningTransfers() == 0; }, 10);
        }
        RunLoop::main().runUntil([] { return false; }, 0.3);
        RunLoop::main().advance(3);
        start = width / 4;
        grid->setContentOffset(CGPointMake(start, 0));
    }

    ~WorksScreen() {
        window.reset();
        RunLoop::main().useRealClock();
        service.stop();
    }
};

// How a frame of the works screen is taken: the scroll step, and the window's pixels.
struct ScrollFrames {
    double step;    // points per frame
    int pixelWidth; // the phone screen's 375 x 667 points fill these pixels
    int pixelHeight;
    bool shadows;
};

// Frames of the works screen while its row of cards scrolls back and forth by `step`
// points a frame over a stretch that keeps two cards and the banner on screen. Without
// shadows the cards stay rasterised, so only the shadow differs.
void worksScreenScrollFrames(benchmark::State& state, const ScrollFrames& how) {
    WorksScreen screen;
    const auto& view = screen.grid;
    if (!how.shadows) {
        for (const auto& cell : view->visibleCells()) {
            cell->layer()->setShadowOpacity(0);
            cell->layer()->setShouldRasterize(true);
        }
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, how.pixelWidth, how.pixelHeight);
    const CGRect points = UIScreen::mainScreen().bounds();
    int frame = 0;
    for (auto _ : state) {
        // 80 steps there and 80 back.
        const int phase = frame++ % 160;
        view->setContentOffset(
            CGPointMake(screen.start + how.step * (phase < 80 ? phase : 160 - phase), 0));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, how.pixelWidth / points.size.width, how.pixelHeight / points.size.height);
        WindowRenderer::render(*screen.window, cr);
        cairo_destroy(cr);
    }
    state.counters["cards"] = static_cast<double>(view->visibleCells().size());
    cairo_surface_destroy(surface);
}

// 0.3 points: a deceleration or a touchpad, a new fraction of a pixel every frame.
void BM_WorksScreenScrollFrame(benchmark::State& state) {
    worksScreenScrollFrames(state, {0.3, 750, 1334, true});
}
BENCHMARK(BM_WorksScreenScrollFrame)->Unit(benchmark::kMillisecond);

// 0.5 points: one pixel at scale 2.
void BM_WorksScreenScrollFrameWholePixels(benchmark::State& state) {
    worksScreenScrollFrames(state, {0.5, 750, 1334, true});
}
BENCHMARK(BM_WorksScreenScrollFrameWholePixels)->Unit(benchmark::kMillisecond);

// The window as the desktop fits it to a 1920 x 1080 display: 580 x 1032 pixels, where a
// point is not a whole number of pixels and no offset falls on the pixel grid.
void BM_WorksScreenScrollFrameFitted(benchmark::State& state) {
    worksScreenScrollFrames(state, {0.3, 580, 1032, true});
}
BENCHMARK(BM_WorksScreenScrollFrameFitted)->Unit(benchmark::kMillisecond);

void BM_WorksScreenScrollFrameFittedNoShadows(benchmark::State& state) {
    worksScreenScrollFrames(state, {0.3, 580, 1032, false});
}
BENCHMARK(BM_WorksScreenScrollFrameFittedNoShadows)->Unit(benchmark::kMillisecond);

// A picture of `side` x `side` pixels, not of one colour.
std::shared_ptr<UIImage> cover(int side) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[static_cast<std::size_t>(y) * side + x] =
                0xff000000u | (static_cast<std::uint32_t>(x * 255 / side) << 16) |
                (static_cast<std::uint32_t>(y * 255 / side) << 8) | ((x ^ y) & 0xff);
    return std::make_shared<UIImage>(side, side, std::move(pixels), 1);
}

// A frame of the works screen in which the first card is drawn again (as when anything on
// it changes), its cover a picture of `side` x `side` pixels; side 0: a picture of the
// cover's own size on screen.
void BM_CardCoverFrame(benchmark::State& state) {
    WorksScreen screen;
    screen.grid->setContentOffset(CGPointZero);
    screen.window->layoutIfNeeded();
    const auto card = std::dynamic_pointer_cast<Cell>(
        screen.grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0)));
    if (!card) {
        state.SkipWithError("no card");
        return;
    }
    const double scale = UIScreen::mainScreen().scale();
    const int side =
        state.range(0) > 0
            ? static_cast<int>(state.range(0))
            : static_cast<int>(std::lround(card->imageView()->bounds().size.width * scale));
    card->imageView()->setImage(cover(side));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    const auto frame = [&] {
        card->setNeedsDisplay();
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        WindowRenderer::render(*screen.window, cr);
        cairo_destroy(cr);
    };
    frame(); // the first frame with the new cover is not counted
    for (auto _ : state)
        frame();
    state.counters["cover_px"] = side;
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CardCoverFrame)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

} // namespace
