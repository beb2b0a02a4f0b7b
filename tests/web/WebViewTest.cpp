/*
 * Drives a UIWebView end to end against a local PageServer. load passes an address to loadRequest;
 * the view fetches the page and its images and tells the delegate, which keeps "start", "finish"
 * or "fail <code>" in its all list. Tests wait on the run loop until the last entry is no longer
 * "start", then check that list, the paths the server was asked for and what the view renders into
 * a RecordingContext. TearDown runs the loop until idle before stopping the server, so nothing of
 * one test reaches the next.
 */
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/web/UIWebView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PageServer.h"
#include "tests/support/RunUntilIdle.h"

#include "tests/support/Printers.h"
#include "tests/support/WebViewTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
using testsupport::PageServer;
using testsupport::WebViewEvents;

namespace {

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        webView_ = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
        delegate_ = std::make_shared<WebViewEvents>();
        // The delegate is held by the fixture; the view holds it weakly, so resetting delegate_
        // silences it.
        webView_->setDelegate(delegate_);
    }
    void TearDown() override {
        // Nothing of this test may still be under way in the next one.
        testsupport::runUntilIdle();
        pages_.stop();
    }

    void load(const std::string& url) { webView_->loadRequest(NSURLRequest::requestWithURL(url)); }
    // Until the delegate has heard the end of the load.
    bool waitForEnd() {
        // True once the last entry is "finish" or a "fail", whichever ends the load.
        return testsupport::waitFor(
            [this] { return !delegate_->all.empty() && delegate_->all.back() != "start"; });
    }
    RecordingContext rendered() const {
        RecordingContext context;
        // Pending layout is applied first so the render shows the page as last loaded.
        webView_->layoutIfNeeded();
        webView_->layer()->renderInContext(context);
        return context;
    }

    PageServer pages_;
    std::shared_ptr<UIWebView> webView_;
    std::shared_ptr<WebViewEvents> delegate_;
};

// Texts are joined without separators, so expected strings such as "nosuchpage" or "每周六14:00"
// carry no spaces between drawn pieces.
std::string allText(const RecordingContext& context) {
    std::string text;
    for (const TextOp& op : context.texts())
        text += op.text;
    return text;
}

TEST_F(WebViewTest, StartThenFinishOnceThePageAndItsImagesHaveArrived) {
    load(pages_.url(PageServer::kPagePath));
    // Nothing is told during loadRequest itself; the delegate hears on later turns of the run
    // loop.
    EXPECT_TRUE(delegate_->all.empty()) << "told on later turns of the run loop";
    EXPECT_TRUE(webView_->isLoading());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(delegate_->all, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(webView_->isLoading());
    // The page, then its one picture, each asked for once.
    EXPECT_EQ(pages_.requestedPaths(),
              (std::vector<std::string>{PageServer::kPagePath, PageServer::kPicturePath}));
    const RecordingContext context = rendered();
    ASSERT_EQ(context.images().size(), 1u) << "the cover was there when the finish was told";
    EXPECT_EQ(context.images()[0].rect.origin, CGPointMake(0, 0));
    EXPECT_EQ(context.images()[0].rect.size.width, 375) << "width: 100%";
    const CGSize page = webView_->scrollView()->contentSize();
    EXPECT_EQ(page.width, 375);
    EXPECT_GT(page.height, 667) << "the page runs past the view, under the cover's full height";
}

TEST_F(WebViewTest, ThePreviewPageIsDrawnWithItsStylesAndItsChineseText) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->addSubview(webView_);
    window->makeKeyAndVisible();
    load(pages_.url(PageServer::kPagePath));
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(delegate_->all.back(), "finish");

    // The old screenshot is removed first, so the passing writePNG proves a new file was written.
    const std::string file = TOVIRA_BINARY_DIR "/screenshots/ui/webview-preview.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(WindowRenderer::writePNG(*window, file));

    const RecordingContext context = rendered();
    const std::string text = allText(context);
    EXPECT_NE(text.find("春日新品发布会"), std::string::npos) << text;
    EXPECT_NE(text.find("活动时间：每周六14:00"), std::string::npos) << text;
    EXPECT_EQ(text.find("<"), std::string::npos) << "markup is not text";

    for (const TextOp& op : context.texts()) {
        // Every text, Chinese and Latin alike, is set in this one CJK family, and stays within the
        // 375 px view.
        EXPECT_EQ(op.attributes.font.familyName(), "Noto Sans CJK SC");
        EXPECT_GE(op.rect.origin.x, 0) << op.text;
        EXPECT_LE(CGRectGetMaxX(op.rect), 375.5) << op.text << " wraps inside the view";
    }
    const auto firstOp = [&](const std::string& wanted) {
        const auto texts = context.texts();
        const auto found = std::find_if(texts.begin(), texts.end(),
                                        [&](const TextOp& op) { return op.text == wanted; });
        return found == texts.end() ? TextOp{} : *found;
    };
    const TextOp title = firstOp("春"); // h1 { font-size: 22px; color: #f16b23 }, bold
    EXPECT_EQ(title.attributes.font.pointSize(), 22);
    EXPECT_TRUE(title.attributes.font.isBold());
    EXPECT_EQ(title.attributes.foregroundColor,
              UIColor::colorWithRed(241 / 255.0, 107 / 255.0, 35 / 255.0, 1));
    const TextOp paragraph = firstOp("活"); // p { font-size: 15px }, body { color: #3e3e3e }
    EXPECT_EQ(paragraph.attributes.font.pointSize(), 15);
    EXPECT_FALSE(paragraph.attributes.font.isBold());
    EXPECT_EQ(paragraph.attributes.foregroundColor,
              UIColor::colorWithRed(0x3e / 255.0, 0x3e / 255.0, 0x3e / 255.0, 1));
    EXPECT_GT(paragraph.rect.origin.y, title.rect.origin.y + 22);

    // The sections: white boxes with a 1 px border of #e8e8e7, 20 px in from each side.
    const UIColor border = UIColor::colorWithRed(0xe8 / 255.0, 0xe8 / 255.0, 0xe7 / 255.0, 1);
    // Border fills of #e8e8e7 must lie between x 20 and 375 − 20 = 355; two sections with four
    // sides give 8.
    int borderSides = 0;
    for (const FillOp& op : context.fills()) {
        if (op.color == border) {
            ++borderSides;
            const CGRect box = op.path.boundingBox();
            EXPECT_GE(box.origin.x, 20);
            EXPECT_LE(CGRectGetMaxX(box), 355);
        }
    }
    EXPECT_EQ(borderSides, 8) << "four sides of two sections";
}

TEST_F(WebViewTest, AddressesThatAreNotWebAddressesFailAndLeaveItBlank) {
    // Every address that is not http or https ends with "fail -1002" before any request, and
    // leaves only the white background fill.
    for (const std::string url : {"file:///etc/hosts", "about:blank", "", "data:text/html,<p>x</p>",
                                  "javascript:document.write(1)", "ftp://127.0.0.1/page"}) {
        SCOPED_TRACE(url);
        delegate_->all.clear();
        load(url);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(delegate_->all, (std::vector<std::string>{"start", "fail -1002"}));
        EXPECT_FALSE(webView_->isLoading());
        const RecordingContext context = rendered();
        EXPECT_TRUE(context.texts().empty());
        EXPECT_TRUE(context.images().empty());
        EXPECT_EQ(context.fills().size(), 1u) << "the white background only";
    }
    EXPECT_TRUE(pages_.requestedPaths().empty());
}

// A refused connection after a loaded page still ends in a fail, with whatever code, and removes
// the earlier page's text.
TEST_F(WebViewTest, AFailedConnectionIsToldAndBlanksThePageShownBefore) {
    load(pages_.url(PageServer::kPagePath));
    ASSERT_TRUE(waitForEnd());
    ASSERT_FALSE(rendered().texts().empty());

    delegate_->all.clear();
    const testsupport::PortWithNobodyListening refusing;
    load(refusing.baseUrl() + "/preview/0");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(delegate_->all.size(), 2u);
    EXPECT_EQ(delegate_->all[0], "start");
    EXPECT_EQ(delegate_->all[1].rfind("fail -", 0), 0u) << delegate_->all[1];
    EXPECT_TRUE(rendered().texts().empty());
}

// An error answer with a body counts as a page: it finishes and its text is drawn.
TEST_F(WebViewTest, AnErrorPageIsShownLikeAnyOtherPage) {
    load(pages_.url("/no-such-page"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(delegate_->all, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(allText(rendered()), "nosuchpage");
}

// The second load takes over the first: one start and one finish only, and running until idle
// shows no late event of the first.
TEST_F(WebViewTest, ALaterLoadReplacesOneUnderWay) {
    load(pages_.url(PageServer::kPagePath));
    load(pages_.url("/no-such-page"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(testsupport::runUntilIdle());
    EXPECT_EQ(delegate_->all, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(allText(rendered()), "nosuchpage");
}

// Releasing the delegate, then the view itself, while a load is under way must leave the run loop
// able to go idle.
TEST_F(WebViewTest, TheViewOrItsDelegateMayGoBeforeTheAnswer) {
    load(pages_.url(PageServer::kPagePath));
    delegate_.reset(); // held weakly: nobody is told
    ASSERT_TRUE(testsupport::waitFor([this] { return !webView_->isLoading(); }));

    load(pages_.url(PageServer::kPagePath));
    webView_.reset();
    EXPECT_TRUE(testsupport::runUntilIdle());
}

} // namespace
