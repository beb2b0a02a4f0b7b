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
    app.installedSocialApps = {3, 2};
    app.socialAvatarUrl = "http://avatar.example/a.png";
    app.maxBodyBytes = 101;
    app.maxJsonDepth = 102;
    app.maxImagePixels = 103;
    app.maxPageBytes = 104;
    app.maxPageDepth = 105;
    app.imageCacheBytes = 106;
    app.maxPageElements = 107;
    app.maxPageWords = 108;
    app.maxPageTableCells = 109;
    app.maxPageFloats = 110;
    app.maxPageListItems = 111;
    app.maxPagePictures = 112;
    app.pagePictureBytes = 113;
    app.maxPageStyleWork = 114;

    const platform::PlatformSettings given = platformSettingsFromConfig(app);
    EXPECT_EQ(given.deviceModel, "iPad");
    EXPECT_EQ(given.screenWidth, 320);
    EXPECT_EQ(given.screenHeight, 480);
    EXPECT_EQ(given.screenScale, 3);
    EXPECT_EQ(given.installedSocialApps, (std::vector<int>{3, 2}));
    EXPECT_EQ(given.socialAvatarUrl, "http://avatar.example/a.png");
    EXPECT_EQ(given.maxBodyBytes, 101u);
    EXPECT_EQ(given.maxJsonDepth, 102u);
    EXPECT_EQ(given.maxImagePixels, 103u);
    EXPECT_EQ(given.maxPageBytes, 104u);
    EXPECT_EQ(given.maxPageDepth, 105u);
    EXPECT_EQ(given.imageCacheBytes, 106u);
    EXPECT_EQ(given.maxPageElements, 107u);
    EXPECT_EQ(given.maxPageWords, 108u);
    EXPECT_EQ(given.maxPageTableCells, 109u);
    EXPECT_EQ(given.maxPageFloats, 110u);
    EXPECT_EQ(given.maxPageListItems, 111u);
    EXPECT_EQ(given.maxPagePictures, 112u);
    EXPECT_EQ(given.pagePictureBytes, 113u);
    EXPECT_EQ(given.maxPageStyleWork, 114u);
}

} // namespace
