#include "platform/foundation/RunLoop.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/web/HtmlPageLimits.h"
#include "platform/web/UIWebView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/WebViewTesting.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace platform;
using testsupport::repeat;
using testsupport::WebViewEvents;

namespace {

// A web view and a server on loopback that answers "/NAME" with the page the test put
// under NAME.
class WebViewLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.http().Get(R"(/(\w+))",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               std::lock_guard lock(mutex_);
                               res.set_content(pages_[req.matches[1]], "text/html; charset=utf-8");
                           });
        server_.start();
        webView_ = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
        events_ = std::make_shared<WebViewEvents>();
        webView_->setDelegate(events_);
    }
    void TearDown() override {
        testsupport::runUntilIdle();
        server_.stop();
    }

    void serve(const std::string& name, std::string page) {
        std::lock_guard lock(mutex_);
        pages_[name] = std::move(page);
    }
    // Loads the page and answers how the load ended ("finish", "fail CODE").
    std::string load(const std::string& name) {
        events_->all.clear();
        webView_->loadRequest(NSURLRequest::requestWithURL(server_.url("/" + name)));
        const bool ended = testsupport::waitFor([this] { return events_->all.size() >= 2; }, 30);
        if (!ended || events_->all[0] != "start")
            return "no end";
        return events_->all[1];
    }
    // The text of the whole page as scrolling through it shows it, in reading order.
    std::string shownText() const {
        webView_->layoutIfNeeded();
        UIScrollView& scroll = *webView_->scrollView();
        std::map<std::pair<double, double>, std::string> seen; // by place on the page
        for (double y = 0; y == 0 || y < scroll.contentSize().height;
             y += webView_->bounds().size.height) {
            scroll.setContentOffset(CGPointMake(0, y));
            RecordingContext context;
            webView_->layer()->renderInContext(context);
            for (const TextOp& op : context.texts())
                seen[{op.rect.origin.y + y, op.rect.origin.x}] = op.text;
        }
        scroll.setContentOffset(CGPointZero);
        std::string text;
        for (const auto& [place, piece] : seen)
            text += piece;
        return text;
    }

    ScopedSettings settings_;
    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    std::shared_ptr<UIWebView> webView_;
    std::shared_ptr<WebViewEvents> events_;
};

std::string nested(std::size_t levels) {
    return repeat("<div>", levels) + "<p>edge</p>" + repeat("</div>", levels);
}

const std::string kGood = "<html><body><p>good</p></body></html>";

// Pages that would freeze the layout engine, overflow its stack or take all memory fail as
// a load that found no page; the view stays blank and shows the next good page.
TEST_F(WebViewLimitsTest, APageTooDeepOrTooLargeFailsAndTheNextPageLoads) {
    struct Case {
        std::string name;
        std::string page;
        std::string ending;
    };
    const std::size_t bytes = platformSettings().maxPageBytes;
    const std::vector<Case> cases = {
        {"nested", repeat("<div>", 50000) + "deep" + repeat("</div>", 50000), "fail -1017"},
        {"unclosed", "<p>" + repeat("<span><div></span>", 50000), "fail -1017"},
        {"table", repeat("<table><td>", 20000), "fail -1017"},
        {"large", "<p>large</p>" + std::string(bytes, ' '), "fail -1103"},
        // Within the size, but more than the engine may build or lay out.
        {"elements", repeat("<div>x</div>", platformSettings().maxPageElements), "fail -1103"},
        {"words", "<p>" + repeat("a ", platformSettings().maxPageWords / 2 + 1), "fail -1103"},
        {"cells",
         "<table><tr><td colspan=1000>x</td></tr>" +
             repeat("<tr><td>y</td></tr>", platformSettings().maxPageTableCells / 1000),
         "fail -1103"},
        {"floats",
         "<style>i { float: left }</style>" +
             repeat("<i>x</i>", platformSettings().maxPageFloats + 1),
         "fail -1103"},
        {"list", "<ol>" + repeat("<li>x</li>", platformSettings().maxPageListItems + 1),
         "fail -1103"},
    };
    serve("good", kGood);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.name, c.page);
        ASSERT_EQ(load("good"), "finish");
        ASSERT_EQ(shownText(), "good");
        EXPECT_EQ(load(c.name), c.ending);
        EXPECT_FALSE(webView_->isLoading());
        EXPECT_EQ(shownText(), "") << "blank, as after any failed load";
        EXPECT_EQ(webView_->scrollView()->contentSize(), CGSizeZero);
        EXPECT_EQ(load("good"), "finish");
        EXPECT_EQ(shownText(), "good");
    }
}

// The limits are settings; a page at a limit is shown, one step beyond it is refused.
TEST_F(WebViewLimitsTest, APageAtTheLimitsIsShown) {
    settings_.changePlatform([](auto& s) { s.maxPageBytes = 2000; });
    const std::string head = "<html><body>";
    const std::string foot = "<p>edge</p></body></html>";
    struct Case {
        std::size_t bytes;
        std::string ending;
    };
    for (const Case& c : {Case{2000, "finish"}, Case{2001, "fail -1103"}}) {
        SCOPED_TRACE(c.bytes);
        serve("sized", head + std::string(c.bytes - head.size() - foot.size(), ' ') + foot);
        EXPECT_EQ(load("sized"), c.ending);
        EXPECT_EQ(shownText(), c.ending == "finish" ? "edge" : "");
    }

    // The default depth is laid out and drawn without harm, one level more is refused.
    settings_.restore();
    const std::size_t limit = platformSettings().maxPageDepth;
    std::size_t levels = 0;
    while (htmlDepthBound(nested(levels + 1), std::numeric_limits<std::size_t>::max()) <= limit)
        ++levels;
    serve("deepest", nested(levels));
    EXPECT_EQ(load("deepest"), "finish");
    EXPECT_EQ(shownText(), "edge");
    serve("deeper", nested(levels + 1));
    EXPECT_EQ(load("deeper"), "fail -1017");
}

} // namespace
