#include "platform/components/RemoteImageCache.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PlatformSettings.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace platform {

std::shared_ptr<UIImage> RemoteImageCache::imageFromMemoryCache(const std::string& url) {
    const auto found = index_.find(url);
    if (found == index_.end())
        return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->image;
}

std::shared_ptr<UIImage> RemoteImageCache::imageFromDiskCache(const std::string& url) {
    std::shared_ptr<UIImage> image = imageFromDiskFile(
        diskCachePath(url), platformSettings().maxImagePixels, platformSettings().maxBodyBytes);
    if (image)
        storeImageInMemory(url, image);
    return image;
}

std::shared_ptr<UIImage> RemoteImageCache::imageFromDiskFile(const std::filesystem::path& file,
                                                             std::size_t maxPixels,
                                                             std::size_t maxBytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return nullptr;
    // Nothing longer than an accepted answer was ever stored here.
    std::shared_ptr<UIImage> image;
    if (size <= maxBytes)
        if (const std::optional<std::string> bytes = readWholeFile(file))
            image = UIImage::imageWithData(*bytes, maxPixels);
    if (!image)
        std::filesystem::remove(file, error);
    return image;
}

void RemoteImageCache::storeImageInMemory(const std::string& url, std::shared_ptr<UIImage> image) {
    if (!image)
        return;
    if (const auto found = index_.find(url); found != index_.end()) {
        cost_ -= found->second->cost;
        entries_.erase(found->second);
        index_.erase(found);
    }
    const std::size_t bound = platformSettings().imageCacheBytes;
    const std::size_t cost = costOf(*image);
    if (cost > bound)
        return;
    trimTo(bound - cost);
    entries_.push_front(Entry{url, std::move(image), cost});
    index_[url] = entries_.begin();
    cost_ += cost;
}

void RemoteImageCache::trimTo(std::size_t bound) {
    while (cost_ > bound && !entries_.empty()) {
        cost_ -= entries_.back().cost;
        index_.erase(entries_.back().url);
        entries_.pop_back();
    }
}

bool RemoteImageCache::storeDataOnDisk(const std::string& url, std::string_view bytes) {
    const std::filesystem::path dir = diskCacheDirectory();
    if (::mkdir(dir.c_str(), 0700) == 0)
        ::chmod(dir.c_str(), 0700); // the umask may have taken bits away
    else if (errno != EEXIST)
        return false;
    return writeFileAtomically(diskCachePath(url), bytes, 0600);
}

void RemoteImageCache::clearMemory() {
    entries_.clear();
    index_.clear();
    cost_ = 0;
}

std::size_t RemoteImageCache::costOf(const UIImage& image) {
    return static_cast<std::size_t>(image.pixelWidth()) *
           static_cast<std::size_t>(image.pixelHeight()) * 4;
}

std::filesystem::path RemoteImageCache::diskCacheDirectory() {
    return paths::cacheDir() / "images";
}

std::filesystem::path RemoteImageCache::diskCachePath(const std::string& url) {
    return diskCacheDirectory() / digestHex(DigestAlgorithm::sha256, url);
}

} // namespace platform
