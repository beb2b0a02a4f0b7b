/*
 * Tests UIApplicationMain. It builds the delegate from a name registered in NSClassRegistry,
 * launches and activates it, then hands control to the application's backend and returns its exit
 * value. Events from the delegate and the backend go into one file-wide list, which TearDown
 * clears along with the backend so that each test starts empty. With no backend set, the run loop
 * runs until stopped; an unknown name returns 1 with no events.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationMain.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Shared by the delegate and the backend, so the order of their calls across both can be checked.
std::vector<std::string> events;

class RecordingDelegate : public UIResponder, public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json&) override {
        // Checks that the application stores the delegate before calling
        // didFinishLaunchingWithOptions.
        EXPECT_EQ(application.delegate().get(), this) << "in its slot before launching";
        events.push_back("launched");
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { events.push_back("active"); }
};

class Backend : public UIApplicationBackend {
public:
    int run() override {
        events.push_back("run");
        // A value other than 0 and 1, so the test can see UIApplicationMain pass the backend's
        // result through.
        return 7;
    }
};

class ApplicationMainTest : public HeadlessTest {
protected:
    void TearDown() override {
        // The shared application outlives each test; clearing the backend keeps one test's Backend
        // from running in the next.
        UIApplication::sharedApplication().setBackend(nullptr);
        events.clear();
        HeadlessTest::TearDown();
    }
};

TEST_F(ApplicationMainTest, MakesTheDelegateByNameAndRunsTheBackend) {
    NSClassRegistry<UIApplicationDelegate>::registerClass<RecordingDelegate>("RecordingDelegate");
    UIApplication::sharedApplication().setBackend(std::make_shared<Backend>());
    // argv is built from writable char arrays and ends in a null pointer, as main's arguments do.
    char name[] = "tovira";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(UIApplicationMain(1, argv, "RecordingDelegate"), 7);
    EXPECT_EQ(events, (std::vector<std::string>{"launched", "active", "run"}));
    EXPECT_NE(
        std::dynamic_pointer_cast<RecordingDelegate>(UIApplication::sharedApplication().delegate()),
        nullptr);
}

TEST_F(ApplicationMainTest, HeadlessBackendRunsTheRunLoopUntilStopped) {
    NSClassRegistry<UIApplicationDelegate>::registerClass<RecordingDelegate>("RecordingDelegate");
    // Posted before the run, so that the loop stops at its first task and UIApplicationMain can
    // return.
    RunLoop::main().post([] {
        events.push_back("posted");
        RunLoop::main().stop();
    });
    char name[] = "tovira";
    char* argv[] = {name, nullptr};
    // No backend is set in this test, so the run loop runs until the posted task stops it and the
    // result is 0.
    EXPECT_EQ(UIApplicationMain(1, argv, "RecordingDelegate"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"launched", "active", "posted"}));
}

TEST_F(ApplicationMainTest, UnknownDelegateClassEndsAtOnce) {
    char name[] = "tovira";
    char* argv[] = {name, nullptr};
    // An unregistered name gives 1, and the delegate slot stays empty.
    EXPECT_EQ(UIApplicationMain(1, argv, "NoSuchDelegate"), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(UIApplication::sharedApplication().delegate(), nullptr);
}

TEST_F(ApplicationMainTest, TheLaunchScreenLastsUntilAWindowShows) {
    auto& application = UIApplication::sharedApplication();
    application.setLaunchScreenColor(UIColor::whiteColor());
    auto window = std::make_shared<UIWindow>();
    window->makeKeyWindow();
    // Making the window key alone keeps the launch screen; it clears only once the window is also
    // made visible.
    EXPECT_EQ(application.launchScreenColor(), UIColor::whiteColor()) << "key, but hidden";
    window->makeKeyAndVisible();
    EXPECT_EQ(application.launchScreenColor(), std::nullopt);
}

} // namespace
