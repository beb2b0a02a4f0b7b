#pragma once

#include "platform/graphics/UIImage.h"

#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// Where the remote-image loader keeps what it fetched: decoded images in memory, bounded
// by platformSettings().imageCacheBytes of pixels with the least recently used dropped
// first, and the fetched bytes on disk under paths::cacheDir()/images, one owner-only
// file per address named by a hash of the address, within the bounds of
// RemoteImageDiskCache. Main thread only, but for the functions said otherwise.
class RemoteImageCache {
public:
    // Null when the address is not in memory; a hit counts as a use.
    std::shared_ptr<UIImage> imageFromMemoryCache(const std::string& url);
    // Decodes the stored bytes and keeps the image in memory; null when nothing usable
    // is stored (a file that no longer decodes, or holds a picture beyond the pixel limit,
    // is removed).
    std::shared_ptr<UIImage> imageFromDiskCache(const std::string& url);
    // The decoding part of imageFromDiskCache, with the limits given: the picture in
    // `file`, or null, in which case a file that is there is removed, undecoded when it is
    // longer than `maxBytes` or declares more than `maxPixels`. A picture read counts as a
    // use of its file. Any thread.
    static std::shared_ptr<UIImage> imageFromDiskFile(const std::filesystem::path& file,
                                                      std::size_t maxPixels, std::size_t maxBytes);
    // An image larger than the whole bound is not kept.
    void storeImageInMemory(const std::string& url, std::shared_ptr<UIImage> image);
    // Written atomically with mode 0600; false when it is longer than the disk cache keeps
    // or could not be written. Any thread.
    static bool storeDataOnDisk(const std::string& url, std::string_view bytes);
    // The longest file that imageFromDiskFile reads: no longer one was stored.
    static std::size_t maxDiskFileBytes();
    void clearMemory();

    // Decoded bytes held in memory.
    std::size_t memoryCost() const { return cost_; }
    static std::size_t costOf(const UIImage& image);

    static std::filesystem::path diskCacheDirectory();
    // The file of `url`: the folder and the SHA-256 of the address in hex.
    static std::filesystem::path diskCachePath(const std::string& url);

private:
    struct Entry {
        std::string url;
        std::shared_ptr<UIImage> image;
        std::size_t cost;
    };

    void trimTo(std::size_t bound);

    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t cost_ = 0;
};

} // namespace platform
