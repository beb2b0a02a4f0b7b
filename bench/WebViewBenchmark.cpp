// The web preview with large flat pages: a frame while the page scrolls, and what loading
// a page costs the main thread, against the same page read and laid out in one go.
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/UIWebView.h"
#include "tests/support/WebViewTesting.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace platform;

namespace {

// About `bytes` of short lines, one <div> each, as a long flat page is written; lines are
// numbered from `first`, so that pages from different numbers share only their words.
std::string flatPage(std::size_t bytes, int first = 0) {
    std::string page = "<html><body>\n";
    for (int line = first; page.size() < bytes; ++line)
        page += "<div>Line " + std::to_string(line) + " of a long flat page</div>\n";
    return page + "</body></html>\n";
}

double mainThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A web view filling a phone-sized window, and a loopback server answering "/page".
class Preview {
public:
    explicit Preview(std::string page) : page_(std::move(page)) {
        server_.Get("/page", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(page_, "text/html; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
        webView_ = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
        webView_->setDelegate(ended_);
        window_->addSubview(webView_);
        window_->makeKeyAndVisible();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    }
    ~Preview() {
        cairo_surface_destroy(surface_);
        window_.reset();
        webView_.reset();
        server_.stop();
        serving_.join();
    }

    // Loads the page and runs the loop until the view says how it went. The loop sleeps
    // until work is posted or a timer is due, as the app's loop does (runUntil would also
    // wake every 50 ms, which costs the main thread more than the load does).
    bool load() {
        ended_->all.clear();
        webView_->loadRequest(
            NSURLRequest::requestWithURL("http://127.0.0.1:" + std::to_string(port_) + "/page"));
        RunLoop& loop = RunLoop::main();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        const auto ended = [this] { return ended_->ended(); };
        while (!ended() && std::chrono::steady_clock::now() < deadline) {
            loop.runPending();
            if (!ended())
                loop.waitForWork(std::min(10.0, loop.timeUntilNextTimer()));
        }
        return ended_->finished();
    }
    void frame() {
        cairo_t* cr = cairo_create(surface_);
        cairo_scale(cr, 2, 2);
        WindowRenderer::render(*window_, cr);
        cairo_destroy(cr);
    }
    UIWebView& webView() { return *webView_; }
    void serve(std::string page) {
        std::lock_guard lock(mutex_);
        page_ = std::move(page);
    }

private:
    std::mutex mutex_;
    std::string page_;
    httplib::Server server_;
    int port_ = 0;
    std::thread serving_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIWebView> webView_;
    std::shared_ptr<testsupport::WebViewEvents> ended_ =
        std::make_shared<testsupport::WebViewEvents>();
    cairo_surface_t* surface_ = nullptr;
};

// Frames at scale 2 while a page of state.range(0) KB scrolls one pixel at a time down a
// stretch of 400 points in its middle and back. The 10 KB page is the baseline: a frame
// should cost what the screen shows, not what the page holds.
void BM_WebViewScrollFrame(benchmark::State& state) {
    Preview preview(flatPage(static_cast<std::size_t>(state.range(0)) * 1000));
    if (!preview.load()) {
        state.SkipWithError("the page did not load");
        return;
    }
    UIScrollView& scroll = *preview.webView().scrollView();
    const double middle = scroll.contentSize().height / 2;
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % 1600;
        scroll.setContentOffset(
            CGPointMake(0, middle + 0.5 * (phase < 800 ? phase : 1600 - phase)));
        preview.frame();
    }
    state.counters["page_px"] = scroll.contentSize().height;
}
BENCHMARK(BM_WebViewScrollFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The main thread's time for loading a page of state.range(0) KB over loopback, from the
// request to the end of the first frame showing it; the transfer, reading and layout that
// run on other threads are not counted. first_display_ms is that first frame alone. Each
// load is of a page not shown before (its line numbers are new to the text cache).
void BM_WebViewLoadMainThread(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1000;
    Preview preview(flatPage(bytes));
    double firstDisplay = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        preview.serve(flatPage(bytes, ++pages * 1000000));
        state.ResumeTiming();
        const double start = mainThreadSeconds();
        if (!preview.load()) {
            state.SkipWithError("the page did not load");
            break;
        }
        const double shown = mainThreadSeconds();
        preview.frame();
        const double end = mainThreadSeconds();
        firstDisplay += end - shown;
        state.SetIterationTime(end - start);
    }
    state.counters["first_display_ms"] =
        benchmark::Counter(firstDisplay * 1000 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WebViewLoadMainThread)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Baseline: the same page read, laid out for the view and recorded whole on one thread.
void BM_WebViewLoadInOneGo(benchmark::State& state) {
    const std::string page = flatPage(static_cast<std::size_t>(state.range(0)) * 1000);
    for (auto _ : state) {
        HtmlDocument document(page, "http://127.0.0.1/page", CGSizeMake(375, 667), nullptr);
        RecordingContext context;
        const CGSize size = document.contentSize();
        document.draw(context, CGRectMake(0, 0, size.width, size.height));
        benchmark::DoNotOptimize(context.ops().size());
    }
}
BENCHMARK(BM_WebViewLoadInOneGo)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
