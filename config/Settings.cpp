#include "config/Settings.h"

#include "config/BuildSettings.h"

namespace config {

const Settings& buildSettings() {
    static const Settings built{
        .worksBaseUrl = TOVIRA_WORKS_BASE_URL,
        .statsBaseUrl = TOVIRA_STATS_BASE_URL,
        .apiKey = TOVIRA_API_KEY,
        .nonce = TOVIRA_NONCE,
        .apiSecret = TOVIRA_API_SECRET,
        .statsPfid = TOVIRA_STATS_PFID,
        .statsSigningConstant = TOVIRA_STATS_SIGNING_CONSTANT,
        .demoAccount = TOVIRA_DEMO_ACCOUNT,
        .demoPassword = TOVIRA_DEMO_PASSWORD,
        .requestTimeout = TOVIRA_REQUEST_TIMEOUT,
        .maxBodyBytes = TOVIRA_MAX_BODY_BYTES,
        .deviceModel = TOVIRA_DEVICE_MODEL,
        .screenWidth = TOVIRA_SCREEN_WIDTH,
        .screenHeight = TOVIRA_SCREEN_HEIGHT,
        .screenScale = TOVIRA_SCREEN_SCALE,
    };
    return built;
}

Settings& settings() {
    static Settings current = buildSettings();
    return current;
}

} // namespace config
