#pragma once

#include "config/Settings.h"
#include "platform/foundation/PlatformSettings.h"

#include <utility>

// Saves the app's and the platform's settings, lets a test change them, and puts both
// back when it goes out of scope. Overrides nest: each restores what it found.
class ScopedSettings {
public:
    ScopedSettings();
    ~ScopedSettings() { restore(); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    // The app's settings, changed in place.
    config::Settings& app() { return config::settings(); }

    // `change` edits a copy of the platform's settings, which then replaces them.
    template <class Change> void changePlatform(Change&& change) {
        platform::PlatformSettings settings = platform::platformSettings();
        std::forward<Change>(change)(settings);
        platform::setPlatformSettings(std::move(settings));
    }

    // Puts back both as they were when the override began.
    void restore();

private:
    config::Settings savedApp_;
    platform::PlatformSettings savedPlatform_;
};
