#pragma once

#include "platform/components/RemoteImageCache.h"
#include "platform/graphics/UIImage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Fetches the images of remote addresses: from memory, then from disk, then through the
// URL loading layer, with one transfer for fetches of the same address that overlap.
// Pictures are decoded on worker threads under the pixel limit; one beyond it is a failed
// fetch and is kept neither in memory nor on disk. What the image views use
// (UIImageViewWebCache.h). Main thread only.
class RemoteImageLoader : public std::enable_shared_from_this<RemoteImageLoader> {
public:
    // The image, or null when the address gave none (not loadable, failed, not an image,
    // beyond the pixel limit).
    using Completion = std::function<void(std::shared_ptr<UIImage> image)>;

    static const std::shared_ptr<RemoteImageLoader>& sharedLoader();

    // Only http and https addresses with a host are loaded; anything else (file://,
    // data:, relative, empty, with spaces) is no address.
    static bool isLoadableURL(std::string_view url);

    RemoteImageCache& imageCache() { return cache_; }

    // The completion runs on the main run loop, never before this returns.
    void loadImageWithURL(const std::string& url, Completion completion);

private:
    void lookUp(const std::string& url);
    void download(const std::string& url);
    void fetched(const std::string& url, std::shared_ptr<UIImage> image);

    RemoteImageCache cache_;
    std::map<std::string, std::vector<Completion>> waiting_; // by address
};

} // namespace platform
