#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/web/HtmlPageWorker.h"
#include "platform/web/UIWebView.h"
#include "tests/support/HeldWorkers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/WebViewTesting.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <string>
#include <vector>

using namespace platform;
using testsupport::WebViewEvents;

namespace {

// Until the main thread has nothing left to do but wait for the workers.
bool mainThreadIdle() {
    return testsupport::waitFor([] {
        return NSURLSession::sharedSession().runningTransfers() == 0 &&
               !RunLoop::main().hasPostedTasks();
    });
}

std::string textOf(const std::vector<DrawOp>& ops) {
    std::string text;
    for (const DrawOp& op : ops)
        if (const auto* t = std::get_if<TextOp>(&op))
            text += t->text;
    return text;
}

// The page is read and laid out off the main thread: while the workers are held, the
// page that arrived is not shown and the load does not end. A later load replaces the one
// whose layout waits, which is then never shown nor told.
TEST(WebViewWorkerTest, PagesAreLaidOutOnAWorkerAndTheLatestLoadIsShown) {
    testsupport::LoopbackServer server;
    server.http().Get(R"(/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<p>" + std::string(req.matches[1]) + "</p>", "text/html");
    });
    server.start();
    auto webView = std::make_shared<UIWebView>(CGRectMake(0, 0, 375, 667));
    auto events = std::make_shared<WebViewEvents>();
    webView->setDelegate(events);
    const auto shown = [&] {
        RecordingContext context;
        webView->layoutIfNeeded();
        webView->layer()->renderInContext(context);
        std::string text;
        for (const TextOp& op : context.texts())
            text += op.text;
        return text;
    };

    {
        testsupport::HeldWorkers held;
        webView->loadRequest(NSURLRequest::requestWithURL(server.url("/alpha")));
        ASSERT_TRUE(mainThreadIdle());
        EXPECT_EQ(events->all, std::vector<std::string>{"start"});
        EXPECT_TRUE(webView->isLoading());
        EXPECT_EQ(shown(), "");

        webView->loadRequest(NSURLRequest::requestWithURL(server.url("/beta")));
        ASSERT_TRUE(mainThreadIdle());
        EXPECT_EQ(shown(), "");
        held.release();
        ASSERT_TRUE(testsupport::waitFor([&] { return !webView->isLoading(); }));
    }
    EXPECT_TRUE(testsupport::runUntilIdle());
    EXPECT_EQ(events->all, (std::vector<std::string>{"start", "start", "finish"}));
    EXPECT_EQ(shown(), "beta");
    server.stop();
}

std::shared_ptr<UIImage> picture(int width, int height) {
    return std::make_shared<UIImage>(
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), ~0u));
}

// Pictures handed over in one turn of the run loop, or while a layout runs, are laid out
// together: one layout for all of them, not one each.
TEST(WebViewWorkerTest, PicturesHandedOverTogetherCostOneLayout) {
    std::vector<HtmlPageWorker::Outcome> outcomes;
    auto worker = std::make_shared<HtmlPageWorker>(
        [&](HtmlPageWorker::Outcome outcome) { outcomes.push_back(std::move(outcome)); });
    worker->load("<body style='margin: 0'><img src=a.png><img src=b.png><img src=c.png>"
                 "<p>below</p></body>",
                 "http://host.example/", CGSizeMake(300, 500));
    ASSERT_TRUE(testsupport::runUntilIdle());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].imageRequests,
              (std::vector<std::string>{"http://host.example/a.png", "http://host.example/b.png",
                                        "http://host.example/c.png"}));
    EXPECT_FALSE(worker->isBusy());

    const auto images = [](const HtmlPageWorker::Outcome& outcome) {
        std::size_t count = 0;
        const CGRect page{CGPointZero, outcome.drawing->size()};
        for (const DrawOp& op : outcome.drawing->operationsMeeting(page))
            count += std::holds_alternative<ImageOp>(op) ? 1 : 0;
        return count;
    };
    for (const char* name : {"a", "b", "c"})
        worker->setImage("http://host.example/" + std::string(name) + ".png", picture(20, 40));
    EXPECT_TRUE(worker->isBusy());
    ASSERT_TRUE(testsupport::runUntilIdle());
    ASSERT_EQ(outcomes.size(), 2u) << "one layout for three pictures";
    EXPECT_EQ(images(outcomes[1]), 3u);
    EXPECT_GT(outcomes[1].drawing->size().height, outcomes[0].drawing->size().height);

    {
        testsupport::HeldWorkers held;
        worker->setViewport(CGSizeMake(200, 500));
        ASSERT_TRUE(mainThreadIdle()); // that layout has started and waits for a worker
        worker->setViewport(CGSizeMake(100, 500));
        worker->setViewport(CGSizeMake(150, 500));
        held.release();
        ASSERT_TRUE(testsupport::runUntilIdle());
    }
    ASSERT_EQ(outcomes.size(), 4u) << "the one under way, then one for both changes";
    EXPECT_EQ(outcomes[3].drawing->size().width, 150);
    EXPECT_EQ(textOf(outcomes[3].drawing->operationsMeeting(
                  CGRect{CGPointZero, outcomes[3].drawing->size()})),
              "below");
    EXPECT_FALSE(worker->isBusy());
}

} // namespace
