#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// What the platform knows of the device it simulates and of the limits it holds outside
// input to. The app hands these over once at start-up from its own configuration; the
// defaults are those of a build configured out of the box.
struct PlatformSettings {
    // The simulated device: its model text, its screen in points and pixels per point.
    std::string deviceModel = "iPhone";
    double screenWidth = 375;
    double screenHeight = 667;
    double screenScale = 2;
    // The social apps installed on it (1 WeChat, 2 QQ, 3 Weibo) and the avatar address of
    // the accounts they sign in.
    std::vector<int> installedSocialApps = {1, 2, 3};
    std::string socialAvatarUrl = "http://127.0.0.1:8765/images/avatar.png";
    // The longest answer body that URL loading accepts.
    std::size_t maxBodyBytes = 64u << 20;
    // Deepest nesting of lists and objects of any JSON read.
    std::size_t maxJsonDepth = 256;
    // The largest picture decoded, in pixels (width times height).
    std::size_t maxImagePixels = 16u << 20;
    // Web pages beyond these are refused before layout, as a failed load.
    std::size_t maxPageBytes = 4u << 20;
    std::size_t maxPageDepth = 256;
    // The work a page may give the layout engine: its elements, the words and spaces of
    // its text, its elements times its style rules, the cells of its table grids, its
    // floated boxes, the numbered items of one list. A page beyond them fails as a
    // failed load.
    std::size_t maxPageElements = 100000;
    std::size_t maxPageWords = 500000;
    std::size_t maxPageStyleWork = 20000000;
    std::size_t maxPageTableCells = 200000;
    std::size_t maxPageFloats = 1000;
    std::size_t maxPageListItems = 5000;
    // The distinct pictures a page shows, and the memory of those decoded; pictures beyond
    // either are left out as broken ones.
    std::size_t maxPagePictures = 100;
    std::size_t pagePictureBytes = 64u << 20;
    // Bound of the remote-image memory cache, in bytes of pixels.
    std::size_t imageCacheBytes = 32u << 20;
    // Bounds of the remote-image disk cache: all its files, days a file stays unused, and
    // the longest file kept.
    std::size_t imageDiskCacheBytes = 128u << 20;
    std::size_t imageDiskCacheDays = 7;
    std::size_t imageDiskFileBytes = 16u << 20;
    // Memory that the picture decodes running at once may take together.
    std::size_t decodeMemoryBytes = 256u << 20;
    // Connections URL loading keeps open to one host (scheme, name and port) and in all;
    // transfers beyond wait for a free one.
    std::size_t maxConnectionsPerHost = 6;
    std::size_t maxConnections = 64;
    // Cookies the cookie store keeps for one host and in all.
    std::size_t maxCookiesPerHost = 180;
    std::size_t maxCookies = 3000;
};

// Written before any worker thread starts (by the app at start-up, by a test between its
// cases) and only read thereafter, from any thread; hence no lock.
const PlatformSettings& platformSettings();
void setPlatformSettings(PlatformSettings settings);

} // namespace platform
