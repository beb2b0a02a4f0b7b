/*
 * Tests the bound on the memory image cache. An image costs its decoded bytes, four per pixel; a
 * store that goes past the bound drops the least recently used images first; a lookup counts as a
 * use; an image larger than the whole bound is not kept; and storing under a key that is already
 * held replaces the old image in the cost. The bound is the imageCacheBytes platform setting,
 * changed through ScopedSettings and applied at the next store.
 */
#include "platform/components/RemoteImageCache.h"

#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// 10 x 10 pixels: 400 decoded bytes.
std::shared_ptr<UIImage> picture(int width = 10, int height = 10) {
    // The pixels are all zero; only the dimensions matter for the cost.
    return std::make_shared<UIImage>(
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height)));
}

class RemoteImageCacheTest : public ::testing::Test {
protected:
    void bound(std::size_t bytes) {
        settings_.changePlatform([bytes](auto& s) { s.imageCacheBytes = bytes; });
    }

    // Every lookup here counts as a use, so calling held() changes which image is least recently
    // used.
    std::vector<std::string> held() {
        std::vector<std::string> found;
        for (const char* url : {"a", "b", "c", "d", "big"})
            if (cache_.imageFromMemoryCache(url))
                found.push_back(url);
        return found;
    }

    ScopedSettings settings_;
    RemoteImageCache cache_;
};

TEST_F(RemoteImageCacheTest, TheBoundDropsTheLeastRecentlyUsedFirst) {
    bound(1200); // three 10 x 10 images
    cache_.storeImageInMemory("a", picture());
    cache_.storeImageInMemory("b", picture());
    cache_.storeImageInMemory("c", picture());
    // Three images at 400 bytes each fill the bound exactly, so nothing is dropped.
    EXPECT_EQ(cache_.memoryCost(), 1200u);
    cache_.imageFromMemoryCache("a"); // a use: b is now the oldest

    cache_.storeImageInMemory("d", picture());
    // Storing d makes 1600 bytes; dropping b, the oldest, brings the cost back to 1200.
    EXPECT_EQ(cache_.memoryCost(), 1200u);
    EXPECT_FALSE(cache_.imageFromMemoryCache("b"));
    EXPECT_TRUE(cache_.imageFromMemoryCache("a"));
    EXPECT_TRUE(cache_.imageFromMemoryCache("c"));
    EXPECT_TRUE(cache_.imageFromMemoryCache("d"));

    cache_.storeImageInMemory("big", picture(20, 20)); // 1600 bytes: more than the bound
    EXPECT_FALSE(cache_.imageFromMemoryCache("big"));
    EXPECT_EQ(cache_.memoryCost(), 1200u) << "nothing was dropped for it";
}

TEST_F(RemoteImageCacheTest, ACostCountsDecodedBytesAndAReplacedImageCountsOnce) {
    bound(10000);
    cache_.storeImageInMemory("a", picture(10, 10));
    cache_.storeImageInMemory("a", picture(20, 10));
    // 20 × 10 × 4 = 800; the first image's 400 bytes are no longer counted.
    EXPECT_EQ(cache_.memoryCost(), 800u);
    EXPECT_EQ(cache_.imageFromMemoryCache("a")->pixelWidth(), 20);

    bound(1000); // a smaller bound applies at the next store
    cache_.storeImageInMemory("b", picture(10, 10));
    // Storing b makes 800 + 400 = 1200, which is over 1000, so a is dropped and b's 400 bytes
    // remain.
    EXPECT_EQ(held(), std::vector<std::string>{"b"});
    EXPECT_EQ(cache_.memoryCost(), 400u);

    cache_.clearMemory();
    EXPECT_EQ(cache_.memoryCost(), 0u);
    EXPECT_TRUE(held().empty());
}

} // namespace
} // namespace platform
