/*
 * Keeps decoded images in memory under a least-recently-used rule and sends disk reads and writes
 * to the RemoteImageDiskCache of the images folder. entries_ is ordered by use, index_ maps each
 * address to its list node, and cost_ is the sum of the entry costs; every insert, move and
 * removal updates all three together. A disk entry is named by the SHA-256 hex of its address,
 * which is the 64-digit form that the disk cache accepts as an entry.
 */
#include "platform/components/RemoteImageCache.h"

#include "platform/components/RemoteImageDiskCache.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PlatformSettings.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace platform {

std::shared_ptr<UIImage> RemoteImageCache::imageFromMemoryCache(const std::string& url) {
    const auto found = index_.find(url);
    if (found == index_.end())
        return nullptr;
    // splice moves the node to the front without invalidating the iterator kept in index_.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->image;
}

std::shared_ptr<UIImage> RemoteImageCache::imageFromDiskCache(const std::string& url) {
    std::shared_ptr<UIImage> image = imageFromDiskFile(
        diskCachePath(url), platformSettings().maxImagePixels, maxDiskFileBytes());
    if (image)
        storeImageInMemory(url, image);
    return image;
}

std::shared_ptr<UIImage> RemoteImageCache::imageFromDiskFile(const std::filesystem::path& file,
                                                             std::size_t maxPixels,
                                                             std::size_t maxBytes) {
    RemoteImageDiskCache& disk = RemoteImageDiskCache::in(file.parent_path());
    const std::string name = file.filename().string();
    const std::optional<std::string> bytes = disk.read(name, maxBytes);
    // Nothing that long was ever stored here.
    const bool tooLong = !bytes && errno == EFBIG;
    std::shared_ptr<UIImage> image;
    if (bytes)
        image = UIImage::imageWithData(*bytes, maxPixels);
    // Bytes that were read but did not decode, or that exceed the pixel limit, are removed so that
    // later lookups go to the network.
    if (!image && (bytes || tooLong))
        disk.remove(name);
    return image;
}

void RemoteImageCache::storeImageInMemory(const std::string& url, std::shared_ptr<UIImage> image) {
    if (!image)
        return;
    // An address that is already stored is dropped first, so its cost is not counted twice; if the
    // new image is then too large to keep, the address ends with no entry.
    if (const auto found = index_.find(url); found != index_.end()) {
        cost_ -= found->second->cost;
        entries_.erase(found->second);
        index_.erase(found);
    }
    const std::size_t bound = platformSettings().imageCacheBytes;
    const std::size_t cost = costOf(*image);
    if (cost > bound)
        return;
    // Evicts until the newcomer fits: with a bound of 10,000,000 and a cost of 2,000,000, older
    // entries go until at most 8,000,000 remain.
    trimTo(bound - cost);
    entries_.push_front(Entry{url, std::move(image), cost});
    index_[url] = entries_.begin();
    cost_ += cost;
}

void RemoteImageCache::trimTo(std::size_t bound) {
    // The back of the list is the least recently used entry, and it goes first.
    while (cost_ > bound && !entries_.empty()) {
        cost_ -= entries_.back().cost;
        index_.erase(entries_.back().url);
        entries_.pop_back();
    }
}

bool RemoteImageCache::storeDataOnDisk(const std::string& url, std::string_view bytes) {
    const std::filesystem::path file = diskCachePath(url);
    return RemoteImageDiskCache::in(file.parent_path()).store(file.filename().string(), bytes);
}

std::size_t RemoteImageCache::maxDiskFileBytes() {
    // The smaller of the body limit and the per-file disk limit, so no file is read that could not
    // have been fetched and stored.
    return std::min(platformSettings().maxBodyBytes, platformSettings().imageDiskFileBytes);
}

void RemoteImageCache::clearMemory() {
    entries_.clear();
    index_.clear();
    cost_ = 0;
}

std::size_t RemoteImageCache::costOf(const UIImage& image) {
    // Four bytes per pixel: a 1000x500 image costs 2,000,000. The widening to size_t comes before
    // the multiplication.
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
