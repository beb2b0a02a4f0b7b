/*
 * Keeps one process-wide settings value in a function-local static that starts with the struct's
 * defaults; setPlatformSettings replaces it whole.
 */
#include "platform/foundation/PlatformSettings.h"

#include <utility>

namespace platform {

namespace {
PlatformSettings& current() {
    static PlatformSettings settings;
    return settings;
}
} // namespace

const PlatformSettings& platformSettings() {
    return current();
}

void setPlatformSettings(PlatformSettings settings) {
    current() = std::move(settings);
}

} // namespace platform
