/*
 * Checks that a picture on the preview page that has more pixels than the platform's image pixel
 * limit is dropped, while the page still loads to the end. A local dev service serves both the
 * page and the cover picture. The test first measures the cover's pixel count. It then loads the
 * page twice, once with the limit at that count and once one below it. Each time it renders the
 * view into a recording context and counts the pictures drawn.
 */
#include "devservice/DevService.h"
#include "devservice/Images.h"
#include "devservice/SampleWorks.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UIWebView.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Records whether the load ended in success or in failure, so the run-loop wait below can stop on
// either outcome.
class FinishDelegate : public UIWebViewDelegate {
public:
    void webViewDidFinishLoad(UIWebView&) override { finished = true; }
    void didFailLoadWithError(UIWebView&, const NSError&) override { failed = true; }
    bool finished = false;
    bool failed = false;
};

// The preview page's pictures go through the same pixel limit as every other picture: one
// beyond it is left out as a broken one, and the page still finishes.
TEST(WebViewImageLimitTest, APagePictureBeyondThePixelLimitIsLeftOutAsABrokenOne) {
    devservice::DevService service;
    // A zero result from start stops the test at once, because no page could be fetched.
    ASSERT_NE(service.start(0), 0);
    const auto cover =
        UIImage::imageWithData(devservice::sampleImages().at(devservice::coverPath("0")));
    ASSERT_TRUE(cover);
    // The product is taken in size_t so that width times height cannot overflow int.
    const std::size_t pixels = static_cast<std::size_t>(cover->pixelWidth()) *
                               static_cast<std::size_t>(cover->pixelHeight());
    ScopedSettings settings;
    // For a 100x50 cover the limits are 5000, where the cover just fits and is drawn, and 4999,
    // where it is one pixel over and is dropped.
    for (const std::size_t limit : {pixels, pixels - 1}) {
        SCOPED_TRACE(limit);
        settings.changePlatform([limit](auto& s) { s.maxImagePixels = limit; });
        auto webView = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
        auto delegate = std::make_shared<FinishDelegate>();
        webView->setDelegate(delegate);
        webView->loadRequest(
            NSURLRequest::requestWithURL(service.baseUrl() + devservice::previewPath("0")));
        EXPECT_TRUE(
            RunLoop::main().runUntil([&] { return delegate->finished || delegate->failed; }, 10));
        EXPECT_TRUE(delegate->finished);
        RecordingContext context;
        webView->layoutIfNeeded();
        webView->layer()->renderInContext(context);
        // One picture is drawn only when the limit equals the cover's pixel count.
        EXPECT_EQ(context.images().size(), limit == pixels ? 1u : 0u);
    }
    // Pending work is drained before the service stops, so no fetch in flight hits a stopped
    // server.
    testsupport::runUntilIdle();
    service.stop();
}

} // namespace
