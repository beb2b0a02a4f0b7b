#pragma once

#include "platform/graphics/CGRect.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class UITextField;
class UIView;
class UIWindow;
} // namespace platform

// A fixture for screen tests that drives the headless app like a person: the main run
// loop on a manual clock, the XDG folders in a fresh temporary folder, a 375 x 667 point
// screen at scale 2 and one window over it, made key and shown. Input goes to the key
// window (the app may make its own) through hit testing, after the run loop has caught
// up with posted work such as layout; after input, posted work runs again.
class HeadlessTest : public ::testing::Test {
protected:
    static constexpr double kStart = 1'000'000;

    void SetUp() override;
    void TearDown() override;

    // The window made for the test.
    platform::UIWindow& window() { return *window_; }
    const std::filesystem::path& temporaryFolder() const { return folder_->path(); }
    // The settings as the test has them; put back after TearDown.
    ScopedSettings& settings() { return *settings_; }

    // A finger down and up at the centre of the view; fails the test when something
    // else (another view over it) would take the touch.
    void tap(const platform::UIView& view);
    // In the key window's coordinates.
    void tapAt(platform::CGPoint point);
    // A finger down at the view's centre (or at `start`), moved by (dx, dy) in ten
    // steps, then lifted.
    void drag(const platform::UIView& view, double dx, double dy);
    void dragFrom(platform::CGPoint start, double dx, double dy);
    // A mouse wheel turned by `notches` (positive: towards the end) over `point`.
    void wheelAt(platform::CGPoint point, int notches);
    // Taps the field unless it is the first responder already, then types.
    void type(platform::UITextField& field, const std::string& text);
    void pressReturn();
    void backspace();

    // The frontmost shown view reading `text`: a label, a button by its title, a text
    // field by its text or placeholder; null when none.
    std::shared_ptr<platform::UIView> findViewByText(const std::string& text) const;

    static void advance(double seconds);
    // Runs what was posted and is due now.
    static void runPending();
    // The key window as it shows now, as a PNG file; false when it cannot be written.
    bool render(const std::string& path);

private:
    std::shared_ptr<platform::UIWindow> keyWindow() const;
    void send(int phase, platform::CGPoint point);

    std::shared_ptr<platform::UIWindow> window_;
    std::optional<testsupport::TemporaryFolder> folder_;
    std::optional<testsupport::ScopedEnvironment> environment_;
    std::optional<ScopedSettings> settings_;
};
