#pragma once

#include "platform/foundation/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One XDG variable pointed at `<fresh temporary folder>/<first>` and the log recorded, for
// the length of a test; both put back afterwards.
class XdgFolderTest : public ::testing::Test {
protected:
    XdgFolderTest(const char* variable, const char* first) : variable_(variable), first_(first) {}

    void SetUp() override {
        pointTo(root_ / first_);
        previousSink_ =
            platform::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override { platform::setLogSink(previousSink_); }

    void pointTo(const std::filesystem::path& folder) { environment_.set(variable_, folder); }

    testsupport::TemporaryFolder folder_{"tovira-xdg"};
    const std::filesystem::path& root_ = folder_.path();
    std::vector<std::string> log_;

private:
    const char* variable_;
    const char* first_;
    testsupport::ScopedEnvironment environment_;
    platform::LogSink previousSink_;
};
