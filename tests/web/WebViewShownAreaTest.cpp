#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UIWindow.h"
#include "platform/web/UIWebView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PageServer.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/WebViewTesting.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace platform;
using testsupport::WebViewEvents;

namespace {

// A web view in a window, and a loopback server answering "/page" with the page set and
// "/picture.png" with the page server's picture, once the test lets it.
class WebViewShownAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.http().Get("/page", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(page_, "text/html");
        });
        server_.http().Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return pictureReleased_; });
            res.set_content(testsupport::PageServer::picture(), "image/png");
        });
        server_.start();
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
        webView_ = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
        webView_->setDelegate(ended_);
        window_->addSubview(webView_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        releasePicture();
        testsupport::runUntilIdle();
        server_.stop();
    }

    void load(std::string page) {
        {
            std::lock_guard lock(mutex_);
            page_ = std::move(page);
        }
        webView_->loadRequest(NSURLRequest::requestWithURL(server_.url("/page")));
    }
    bool waitForEnd() {
        return testsupport::waitFor([this] { return ended_->ended(); });
    }
    void releasePicture() {
        {
            std::lock_guard lock(mutex_);
            pictureReleased_ = true;
        }
        released_.notify_all();
    }
    RecordingContext rendered() const {
        RecordingContext context;
        window_->layoutIfNeeded();
        window_->layer()->renderInContext(context);
        return context;
    }

    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool pictureReleased_ = false;
    std::string page_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIWebView> webView_;
    std::shared_ptr<WebViewEvents> ended_ = std::make_shared<WebViewEvents>();
};

// A frame draws the lines of a long page that are in view, wherever it is scrolled to,
// and not the others: the same few dozen lines of a page of two thousand.
TEST_F(WebViewShownAreaTest, AFrameDrawsThePartOfThePageInView) {
    std::string page = "<body style='margin: 0'>";
    for (int i = 0; i < 2000; ++i)
        page += "<div style='height: 20px'>" + std::to_string(i) + "</div>";
    load(page + "</body>");
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(ended_->finished());
    UIScrollView& scroll = *webView_->scrollView();
    ASSERT_GE(scroll.contentSize().height, 40000);

    for (const double offset : {0.0, 10000.0, 25010.5, 40000.0 - 667, 0.0}) {
        SCOPED_TRACE(offset);
        scroll.setContentOffset(CGPointMake(0, offset));
        std::vector<int> lines;
        for (const TextOp& op : rendered().texts()) {
            lines.push_back(std::stoi(op.text));
            // Drawn where the line is on the page, less the offset.
            EXPECT_DOUBLE_EQ(op.rect.origin.y, 20 * lines.back() - offset);
        }
        ASSERT_FALSE(lines.empty());
        const int first = static_cast<int>(offset / 20);
        const int last = static_cast<int>((offset + 667) / 20);
        // Every line in view, and beyond it at most the lines whose glyphs may reach in.
        for (int line = first; line <= std::min(last, 1999); ++line)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        EXPECT_GE(lines.front(), first - 1);
        EXPECT_LE(lines.back(), last + 1);
    }
}

// The part in view is drawn again when a picture arrives: the picture in its place and
// the text below it moved down.
TEST_F(WebViewShownAreaTest, APictureThatArrivesIsDrawnInItsPlace) {
    load("<body style='margin: 0'><img src='/picture.png'><p style='margin: 0'>below</p></body>");
    // The page without its picture.
    ASSERT_TRUE(testsupport::waitFor([this] { return !rendered().texts().empty(); }));
    EXPECT_TRUE(webView_->isLoading());
    const RecordingContext before = rendered();
    EXPECT_TRUE(before.images().empty());
    ASSERT_EQ(before.texts().size(), 1u);
    EXPECT_LT(before.texts()[0].rect.origin.y, 40);

    releasePicture();
    ASSERT_TRUE(waitForEnd());
    const RecordingContext after = rendered();
    ASSERT_EQ(after.images().size(), 1u);
    EXPECT_EQ(after.images()[0].rect, CGRectMake(0, 0, 400, 400));
    ASSERT_EQ(after.texts().size(), 1u);
    EXPECT_GE(after.texts()[0].rect.origin.y, 400);
}

} // namespace
