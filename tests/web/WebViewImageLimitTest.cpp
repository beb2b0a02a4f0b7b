/*
 * Tests the limits on pictures in a web view. One test covers the per-picture pixel limit on a
 * page served by PageServer. The other covers the per-page limit on the number of distinct picture
 * addresses and on the memory their decoded pixels take, using a loopback server that records each
 * path fetched. Every case loads a page and waits for the delegate to report the end. It then
 * renders the view into a RecordingContext and counts the pictures drawn.
 */
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/web/UIWebView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PageServer.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/WebViewTesting.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace platform;
using testsupport::PageServer;
using testsupport::WebViewEvents;

namespace {

// A preview page's pictures go through the same pixel limit as every other picture: one
// beyond it is left out as a broken one, and the page still finishes.
TEST(WebViewImageLimitTest, APagePictureBeyondThePixelLimitIsLeftOutAsABrokenOne) {
    PageServer pages;
    const auto cover = UIImage::imageWithData(PageServer::picture());
    ASSERT_TRUE(cover);
    const std::size_t pixels = static_cast<std::size_t>(cover->pixelWidth()) *
                               static_cast<std::size_t>(cover->pixelHeight());
    ScopedSettings settings;
    // The cover is drawn at a limit equal to its pixel count and dropped one pixel below it.
    for (const std::size_t limit : {pixels, pixels - 1}) {
        SCOPED_TRACE(limit);
        settings.changePlatform([limit](auto& s) { s.maxImagePixels = limit; });
        auto webView = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
        auto delegate = std::make_shared<WebViewEvents>();
        webView->setDelegate(delegate);
        webView->loadRequest(NSURLRequest::requestWithURL(pages.url(PageServer::kPagePath)));
        // ended() covers both finish and failure, so finished() then proves the load did not fail.
        testsupport::waitFor([&] { return delegate->ended(); });
        EXPECT_TRUE(delegate->finished());
        RecordingContext context;
        webView->layoutIfNeeded();
        webView->layer()->renderInContext(context);
        EXPECT_EQ(context.images().size(), limit == pixels ? 1u : 0u);
    }
    // Pending work is drained before the server stops.
    testsupport::runUntilIdle();
    pages.stop();
}

// A page's pictures are bounded in number (distinct addresses fetched at all) and in the
// memory they take decoded; those beyond are broken ones, and the page still finishes.
TEST(WebViewImageLimitTest, PicturesBeyondThePagesCountOrMemoryAreLeftOut) {
    const std::string png = PageServer::picture();
    const auto cover = UIImage::imageWithData(png);
    ASSERT_TRUE(cover);
    // Decoded memory for one picture, at four bytes per pixel.
    const std::size_t bytes = static_cast<std::size_t>(cover->pixelWidth()) *
                              static_cast<std::size_t>(cover->pixelHeight()) * 4;
    testsupport::LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> fetched;
    // The page has five tags with distinct addresses, then a repeat of /p/0.png: six tags but five
    // addresses.
    server.http().Get("/page", [](const httplib::Request&, httplib::Response& res) {
        std::string page;
        for (int i = 0; i < 5; ++i)
            page += "<img src=\"/p/" + std::to_string(i) + ".png\" width=10 height=10>";
        res.set_content(page + "<img src=\"/p/0.png\">", "text/html");
    });
    // The handler runs on server threads, so the mutex guards fetched against the test thread.
    server.http().Get(R"(/p/(\d+)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        fetched.push_back(req.path);
        res.set_content(png, "image/png");
    });
    server.start();

    struct Case {
        std::string name;
        std::size_t pictures;
        std::size_t memory;
        std::size_t fetches;
        std::size_t shown; // distinct pictures
    };
    // With a limit of three, only three distinct addresses are fetched. Memory for two and a half
    // pictures fits two decoded pictures but not a third. All five are still fetched, because the
    // memory limit does not stop fetching. 64u << 20 is 64 MiB.
    const std::vector<Case> cases = {
        {"within both", 100, 64u << 20, 5, 5},
        {"three distinct pictures", 3, 64u << 20, 3, 3},
        {"memory for two", 100, 2 * bytes + bytes / 2, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scoped to the case, so each case's limits do not carry over to the next.
        ScopedSettings settings;
        settings.changePlatform([&](auto& s) {
            s.maxPagePictures = c.pictures;
            s.pagePictureBytes = c.memory;
        });
        {
            std::lock_guard lock(mutex);
            // The list is cleared under the lock, since a late fetch from the previous case may
            // still be writing to it.
            fetched.clear();
        }
        auto webView = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
        auto delegate = std::make_shared<WebViewEvents>();
        webView->setDelegate(delegate);
        webView->loadRequest(NSURLRequest::requestWithURL(server.url("/page")));
        testsupport::waitFor([&] { return delegate->ended(); });
        EXPECT_TRUE(delegate->finished());
        RecordingContext context;
        webView->layoutIfNeeded();
        webView->layer()->renderInContext(context);
        // The repeated /p/0.png tag can draw the same image twice, so images are counted by their
        // address.
        std::set<const UIImage*> shown;
        for (const ImageOp& op : context.images())
            shown.insert(op.image.get());
        EXPECT_EQ(shown.size(), c.shown);
        // Waits for pending fetches to settle before fetched is read.
        EXPECT_TRUE(testsupport::runUntilIdle());
        // The lock is held until the end of the iteration, which covers the read of fetched.
        std::lock_guard lock(mutex);
        EXPECT_EQ(fetched.size(), c.fetches);
    }
    server.stop();
}

} // namespace
