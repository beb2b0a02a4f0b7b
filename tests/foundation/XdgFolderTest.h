#pragma once

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One XDG variable pointed at `<fresh temporary folder>/<first>` and the log recorded, for
// the length of a test; both put back afterwards.
class XdgFolderTest : public ::testing::Test {
protected:
    XdgFolderTest(const char* variable, const char* first) : variable_(variable), first_(first) {}

    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tovira-xdg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        if (const char* value = std::getenv(variable_))
            saved_ = value;
        pointTo(root_ / first_);
        previousSink_ =
            platform::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        platform::setLogSink(previousSink_);
        if (saved_)
            ::setenv(variable_, saved_->c_str(), 1);
        else
            ::unsetenv(variable_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void pointTo(const std::filesystem::path& folder) const {
        ::setenv(variable_, folder.c_str(), 1);
    }

    std::filesystem::path root_;
    std::vector<std::string> log_;

private:
    const char* variable_;
    const char* first_;
    std::optional<std::string> saved_;
    platform::LogSink previousSink_;
};
