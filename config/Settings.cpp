/*
 * Builds the process's settings from the build macros of config/BuildSettings.h, once, and keeps a
 * second, writable copy beside them. buildSettings makes its static on the first call; settings()
 * copies that result on its own first call, so later changes to settings() never reach
 * buildSettings(). Both statics are function-local, so their first-call initialization runs once
 * even if several threads call at once.
 */
#include "config/Settings.h"

#include "config/BuildSettings.h"

namespace config {

namespace {
// Keeps each character from '1' to '3' as a number and skips all others. For example, "1, 3" gives
// {1, 3}, "11" gives {1, 1} because duplicates are kept, and an empty text gives an empty list.
std::vector<int> parseAppList(const char* text) {
    std::vector<int> apps;
    for (const char* p = text; *p; ++p)
        if (*p >= '1' && *p <= '3')
            apps.push_back(*p - '0');
    return apps;
}
} // namespace

const Settings& buildSettings() {
    // C++20 designated initializers must follow Settings' declaration order, so a field added to
    // the header must be placed at the same position here or the build fails.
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
        .homePageUrl = TOVIRA_HOME_PAGE_URL,
        .imageHost = TOVIRA_IMAGE_HOST,
        .profileFooter = TOVIRA_PROFILE_FOOTER,
        .probeHost = TOVIRA_PROBE_HOST,
        .shareAppKey = TOVIRA_SHARE_APP_KEY,
        .wechatAppId = TOVIRA_WECHAT_APP_ID,
        .wechatAppSecret = TOVIRA_WECHAT_APP_SECRET,
        .qqAppId = TOVIRA_QQ_APP_ID,
        .qqAppKey = TOVIRA_QQ_APP_KEY,
        .weiboAppKey = TOVIRA_WEIBO_APP_KEY,
        .weiboRedirectUrl = TOVIRA_WEIBO_REDIRECT_URL,
        .imageCacheBytes = TOVIRA_IMAGE_CACHE_BYTES,
        .installedSocialApps = parseAppList(TOVIRA_INSTALLED_SOCIAL_APPS),
        .socialAvatarUrl = TOVIRA_SOCIAL_AVATAR_URL,
        .deviceModel = TOVIRA_DEVICE_MODEL,
        .screenWidth = TOVIRA_SCREEN_WIDTH,
        .screenHeight = TOVIRA_SCREEN_HEIGHT,
        .screenScale = TOVIRA_SCREEN_SCALE,
        .maxJsonDepth = TOVIRA_MAX_JSON_DEPTH,
        .maxImagePixels = TOVIRA_MAX_IMAGE_PIXELS,
        .maxPageBytes = TOVIRA_MAX_PAGE_BYTES,
        .maxPageDepth = TOVIRA_MAX_PAGE_DEPTH,
        .imageDiskCacheBytes = TOVIRA_IMAGE_DISK_CACHE_BYTES,
        .imageDiskCacheDays = TOVIRA_IMAGE_DISK_CACHE_DAYS,
        .imageDiskFileBytes = TOVIRA_IMAGE_DISK_FILE_BYTES,
        .decodeMemoryBytes = TOVIRA_DECODE_MEMORY_BYTES,
        .maxConnectionsPerHost = TOVIRA_MAX_CONNECTIONS_PER_HOST,
        .maxConnections = TOVIRA_MAX_CONNECTIONS,
        .maxCookiesPerHost = TOVIRA_MAX_COOKIES_PER_HOST,
        .maxCookies = TOVIRA_MAX_COOKIES,
        .maxStatisticsAnswerBytes = TOVIRA_MAX_STATISTICS_ANSWER_BYTES,
        .maxSignInAnswerBytes = TOVIRA_MAX_SIGN_IN_ANSWER_BYTES,
        .maxStatisticsEntries = TOVIRA_MAX_STATISTICS_ENTRIES,
        .maxWorks = TOVIRA_MAX_WORKS,
        .maxPageElements = TOVIRA_MAX_PAGE_ELEMENTS,
        .maxPageWords = TOVIRA_MAX_PAGE_WORDS,
        .maxPageStyleWork = TOVIRA_MAX_PAGE_STYLE_WORK,
        .maxPageTableCells = TOVIRA_MAX_PAGE_TABLE_CELLS,
        .maxPageFloats = TOVIRA_MAX_PAGE_FLOATS,
        .maxPageListItems = TOVIRA_MAX_PAGE_LIST_ITEMS,
        .maxPagePictures = TOVIRA_MAX_PAGE_PICTURES,
        .pagePictureBytes = TOVIRA_PAGE_PICTURE_BYTES,
    };
    return built;
}

// Changes made here, for example pointing worksBaseUrl at a loopback server, last for the rest of
// the process unless the caller puts back a saved copy.
Settings& settings() {
    static Settings current = buildSettings();
    return current;
}

} // namespace config
