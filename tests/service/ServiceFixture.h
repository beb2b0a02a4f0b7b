#pragma once

#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "service/HHAlertLable.h"
#include "service/HHWebState.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using testsupport::waitFor;

// The stand-in service on an ephemeral loopback port, the app's settings pointed at it,
// the network flag up, and the XDG folders in a fresh temporary folder.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment_.set(name, dir_);
        ASSERT_NE(service_.start(0), 0);
        config::settings().worksBaseUrl = service_.baseUrl();
        config::settings().statsBaseUrl = service_.baseUrl();
        HHWebState::webState().setType(0);
        // A fresh top window per test: a toast shown during the test lands in it.
        window_ = std::make_shared<platform::UIWindow>();
        window_->makeKeyAndVisible();
    }

    void TearDown() override {
        window_.reset();
        service_.stop();
        HHWebState::webState().setType(0);
        platform::RunLoop::main().useRealClock();
        // The cookie file is saved by its writer thread, maybe still in this folder.
        platform::AtomicFileWriter::waitForAll();
    }

    // Runs the main loop until nothing is left to run, for things that must not happen.
    static void settle() { EXPECT_TRUE(testsupport::runUntilIdle()); }

    // The text of the toast shown on this test's window, or "" when none was shown.
    std::string toastText() const {
        for (const auto& view : window_->subviews())
            if (auto toast = std::dynamic_pointer_cast<HHAlertLable>(view))
                return toast->title();
        return "";
    }

    devservice::DevService service_;
    std::shared_ptr<platform::UIWindow> window_;
    ScopedSettings settings_;
    testsupport::TemporaryFolder folder_{"tovira-service"};
    const std::filesystem::path& dir_ = folder_.path();
    testsupport::ScopedEnvironment environment_;
};
