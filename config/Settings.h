#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace config {

// The settings of the build, loaded from the generated header once. They are values
// rather than constants so that a test can point the app at another service in process.
// The platform never reads them: the device, the limits and the image cache bound reach
// it as the copy that the app hands over at start-up (app/PlatformSettingsFromConfig.h).
struct Settings {
    std::string worksBaseUrl;
    std::string statsBaseUrl;
    std::string apiKey;
    std::string nonce;
    std::string apiSecret;
    std::string statsPfid;
    std::string statsSigningConstant;
    std::string demoAccount;
    std::string demoPassword;
    double requestTimeout = 60;
    std::size_t maxBodyBytes = 0;
    std::string homePageUrl;
    std::string imageHost;
    std::string profileFooter;
    std::string probeHost;
    std::string shareAppKey;
    std::string wechatAppId;
    std::string wechatAppSecret;
    std::string qqAppId;
    std::string qqAppKey;
    std::string weiboAppKey;
    std::string weiboRedirectUrl;
    std::size_t imageCacheBytes = 0;
    // The simulated device: which social apps it has (1 WeChat, 2 QQ, 3 Weibo), its model
    // text and its screen.
    std::vector<int> installedSocialApps;
    std::string socialAvatarUrl;
    std::string deviceModel;
    double screenWidth = 0;
    double screenHeight = 0;
    double screenScale = 1;
    // Deepest nesting of lists and objects that any JSON reader of the app accepts.
    std::size_t maxJsonDepth = 0;
    // The largest picture decoded, in pixels (width times height).
    std::size_t maxImagePixels = 0;
    // Web pages beyond these are refused before layout, as a failed load.
    std::size_t maxPageBytes = 0;
    std::size_t maxPageDepth = 0;
    // Bounds of the remote-image disk cache: all its files, days unused, one file.
    std::size_t imageDiskCacheBytes = 0;
    std::size_t imageDiskCacheDays = 0;
    std::size_t imageDiskFileBytes = 0;
    // Memory that the picture decodes running at once may take together.
    std::size_t decodeMemoryBytes = 0;
    // Connections of URL loading per host and in all; cookies kept per host and in all.
    std::size_t maxConnectionsPerHost = 0;
    std::size_t maxConnections = 0;
    std::size_t maxCookiesPerHost = 0;
    std::size_t maxCookies = 0;
    // The longest statistics and sign-in answers, and the most list entries of a
    // statistics answer; beyond, an answer counts as not JSON.
    std::size_t maxStatisticsAnswerBytes = 0;
    std::size_t maxSignInAnswerBytes = 0;
    std::size_t maxStatisticsEntries = 0;
    // Most works a works-list answer may hold; a longer one fails like a failed request.
    std::size_t maxWorks = 0;
    // The work a page may give the layout engine, and the pictures it may show.
    std::size_t maxPageElements = 0;
    std::size_t maxPageWords = 0;
    std::size_t maxPageStyleWork = 0;
    std::size_t maxPageTableCells = 0;
    std::size_t maxPageFloats = 0;
    std::size_t maxPageListItems = 0;
    std::size_t maxPagePictures = 0;
    std::size_t pagePictureBytes = 0;
};

// Main thread only.
Settings& settings();

// The values the build was configured with, ignoring changes made in process.
const Settings& buildSettings();

} // namespace config
