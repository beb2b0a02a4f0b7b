#pragma once

#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "service/HHWebState.h"
#include "statistics/CoordinateItem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// What one request handed to its completion, and how often it was called.
struct Points {
    int calls = 0;
    std::optional<std::vector<std::shared_ptr<CoordinateItem>>> items;
    std::optional<platform::NSError> error;
    std::optional<platform::NSDate> date;

    CoordinateItemsCompletionHandle recorder() {
        return [this](auto newItems, auto newError, auto newDate) {
            ++calls;
            items = std::move(newItems);
            error = std::move(newError);
            date = newDate;
        };
    }
};

// The stand-in service on an ephemeral loopback port with the settings pointed at it, the
// network flag up, the XDG folders in a fresh temporary folder, and the manual clock
// stopped at the real present, so that the service has statistics for the asked days and
// the start dates handed back can be predicted exactly.
class StatisticsModelsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tovira-statistics-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            ::setenv(name, dir_.c_str(), 1);
        saved_ = config::settings();
        ASSERT_NE(service_.start(0), 0);
        config::settings().statsBaseUrl = service_.baseUrl();
        HHWebState::webState().setType(0);
        now_ = platform::NSDate(static_cast<double>(std::time(nullptr)));
        platform::RunLoop::main().useManualClock(now_.timeIntervalSince1970());
    }

    void TearDown() override {
        service_.stop();
        config::settings() = saved_;
        HHWebState::webState().setType(0);
        platform::RunLoop::main().useRealClock();
        std::filesystem::remove_all(dir_);
    }

    // Runs the main loop until `done` holds; fails the test after a few seconds.
    template <typename Predicate> void waitFor(Predicate done, double seconds = 10) {
        ASSERT_TRUE(platform::RunLoop::main().runUntil(done, seconds));
    }
    // Runs the main loop for a moment, for things that must not happen.
    void settle(double seconds = 0.2) {
        platform::RunLoop::main().runUntil([] { return false; }, seconds);
    }

    devservice::DevService service_;
    config::Settings saved_;
    std::filesystem::path dir_;
    platform::NSDate now_;
};
