#include "platform/foundation/MainThread.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSURLSession.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <future>
#include <memory>

namespace platform {
namespace {

using testsupport::KeptAliveServer;

// Completions hold the app's screens and views, which may only go on the main thread.
struct MainThreadOnly {
    ~MainThreadOnly() {
        if (!isMainThread())
            _exit(3);
    }
};

TEST(ExitWithTransfersTest, CompletionsOfTransfersStillUnderWayGoOnTheExitingThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* server = new KeptAliveServer; // left running: the process ends under it
            std::promise<void> arrived;
            server->setReply([&arrived](int) {
                arrived.set_value();
                return KeptAliveServer::Reply::Hold;
            });
            auto held = std::make_shared<MainThreadOnly>();
            NSURLSession::sharedSession().dataTaskWithRequest(
                NSURLRequest::requestWithURL(server->url("/held")), [held](auto, auto, auto) {});
            held.reset();
            arrived.get_future().wait();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace platform
