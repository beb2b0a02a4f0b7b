/*
 * Checks that platformSettingsFromConfig copies the device description, the social app list, the
 * avatar address and each size and count limit from the app's config settings into the platform
 * settings. The source starts from buildSettings, and every checked field is then overwritten. The
 * limits are numbered 101 to 122 in field order, so a mapping that reads a neighbouring field gets
 * a different number and fails.
 */
#include "app/PlatformSettingsFromConfig.h"

#include <gtest/gtest.h>

namespace {

// Distinct values throughout, so that a field handed over from the wrong one shows.
TEST(PlatformSettingsFromConfig, HandsOverTheDeviceAndTheLimitsFieldByField) {
    config::Settings app = config::buildSettings();
    app.deviceModel = "iPad";
    app.screenWidth = 320;
    app.screenHeight = 480;
    app.screenScale = 3;
    // Two entries in unsorted order, so the vector comparison below also proves the order is kept.
    app.installedSocialApps = {3, 2};
    app.socialAvatarUrl = "http://avatar.example/a.png";
    app.maxBodyBytes = 101;
    app.maxJsonDepth = 102;
    app.maxImagePixels = 103;
    app.maxPageBytes = 104;
    app.maxPageDepth = 105;
    app.imageCacheBytes = 106;
    app.imageDiskCacheBytes = 107;
    app.imageDiskCacheDays = 108;
    app.imageDiskFileBytes = 109;
    app.decodeMemoryBytes = 110;
    app.maxConnectionsPerHost = 111;
    app.maxConnections = 112;
    app.maxCookiesPerHost = 113;
    app.maxCookies = 114;
    app.maxPageElements = 115;
    app.maxPageWords = 116;
    app.maxPageTableCells = 117;
    app.maxPageFloats = 118;
    app.maxPageListItems = 119;
    app.maxPagePictures = 120;
    app.pagePictureBytes = 121;
    app.maxPageStyleWork = 122;

    // Only the returned platform settings are inspected; the config object is not read again.
    const platform::PlatformSettings given = platformSettingsFromConfig(app);
    EXPECT_EQ(given.deviceModel, "iPad");
    EXPECT_EQ(given.screenWidth, 320);
    EXPECT_EQ(given.screenHeight, 480);
    EXPECT_EQ(given.screenScale, 3);
    EXPECT_EQ(given.installedSocialApps, (std::vector<int>{3, 2}));
    EXPECT_EQ(given.socialAvatarUrl, "http://avatar.example/a.png");
    // The u suffix makes every expected limit an unsigned value, so each comparison is between
    // unsigned numbers.
    EXPECT_EQ(given.maxBodyBytes, 101u);
    EXPECT_EQ(given.maxJsonDepth, 102u);
    EXPECT_EQ(given.maxImagePixels, 103u);
    EXPECT_EQ(given.maxPageBytes, 104u);
    EXPECT_EQ(given.maxPageDepth, 105u);
    EXPECT_EQ(given.imageCacheBytes, 106u);
    EXPECT_EQ(given.imageDiskCacheBytes, 107u);
    EXPECT_EQ(given.imageDiskCacheDays, 108u);
    EXPECT_EQ(given.imageDiskFileBytes, 109u);
    EXPECT_EQ(given.decodeMemoryBytes, 110u);
    EXPECT_EQ(given.maxConnectionsPerHost, 111u);
    EXPECT_EQ(given.maxConnections, 112u);
    EXPECT_EQ(given.maxCookiesPerHost, 113u);
    EXPECT_EQ(given.maxCookies, 114u);
    EXPECT_EQ(given.maxPageElements, 115u);
    EXPECT_EQ(given.maxPageWords, 116u);
    EXPECT_EQ(given.maxPageTableCells, 117u);
    EXPECT_EQ(given.maxPageFloats, 118u);
    EXPECT_EQ(given.maxPageListItems, 119u);
    EXPECT_EQ(given.maxPagePictures, 120u);
    EXPECT_EQ(given.pagePictureBytes, 121u);
    EXPECT_EQ(given.maxPageStyleWork, 122u);
}

} // namespace
