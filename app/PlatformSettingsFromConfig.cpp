/*
 * Copies the simulated device and the limits on input, caches, connections and cookies field by
 * field from the app's configuration into the platform's settings.
 */
#include "app/PlatformSettingsFromConfig.h"

platform::PlatformSettings platformSettingsFromConfig(const config::Settings& settings) {
    // Designated initialisers must follow the declaration order of PlatformSettings, so a new
    // field goes in at its declared place. Any field not named here takes its default member
    // initialiser or is value-initialised.
    return {
        .deviceModel = settings.deviceModel,
        .screenWidth = settings.screenWidth,
        .screenHeight = settings.screenHeight,
        .screenScale = settings.screenScale,
        .installedSocialApps = settings.installedSocialApps,
        .socialAvatarUrl = settings.socialAvatarUrl,
        .maxBodyBytes = settings.maxBodyBytes,
        .maxJsonDepth = settings.maxJsonDepth,
        .maxImagePixels = settings.maxImagePixels,
        .maxPageBytes = settings.maxPageBytes,
        .maxPageDepth = settings.maxPageDepth,
        .maxPageElements = settings.maxPageElements,
        .maxPageWords = settings.maxPageWords,
        .maxPageStyleWork = settings.maxPageStyleWork,
        .maxPageTableCells = settings.maxPageTableCells,
        .maxPageFloats = settings.maxPageFloats,
        .maxPageListItems = settings.maxPageListItems,
        .maxPagePictures = settings.maxPagePictures,
        .pagePictureBytes = settings.pagePictureBytes,
        .imageCacheBytes = settings.imageCacheBytes,
        .imageDiskCacheBytes = settings.imageDiskCacheBytes,
        .imageDiskCacheDays = settings.imageDiskCacheDays,
        .imageDiskFileBytes = settings.imageDiskFileBytes,
        .decodeMemoryBytes = settings.decodeMemoryBytes,
        .maxConnectionsPerHost = settings.maxConnectionsPerHost,
        .maxConnections = settings.maxConnections,
        .maxCookiesPerHost = settings.maxCookiesPerHost,
        .maxCookies = settings.maxCookies,
    };
}
