#include "platform/components/UIImageViewWebCache.h"

#include "platform/components/RemoteImageLoader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {

namespace {

// The load each image view waits for. Keyed by address; the weak pointer tells a live
// view from a new one that was later made at the same address.
struct ViewLoad {
    std::weak_ptr<UIView> view;
    std::uint64_t token;
};

std::map<const UIImageView*, ViewLoad>& viewLoads() {
    static std::map<const UIImageView*, ViewLoad> loads;
    return loads;
}

std::uint64_t nextToken() {
    static std::uint64_t token = 0;
    return ++token;
}

} // namespace

void setImageWithURL(UIImageView* imageView, std::string_view url) {
    if (imageView == nullptr)
        return;
    std::weak_ptr<UIView> weakView = imageView->weak_from_this();
    if (weakView.expired())
        return;
    viewLoads().erase(imageView);
    imageView->setImage(nullptr);

    const std::string address(url);
    if (!RemoteImageLoader::isLoadableURL(address))
        return;
    const auto& loader = RemoteImageLoader::sharedLoader();
    if (auto image = loader->imageCache().imageFromMemoryCache(address)) {
        imageView->setImage(std::move(image));
        return;
    }
    const std::uint64_t token = nextToken();
    viewLoads()[imageView] = ViewLoad{weakView, token};
    loader->loadImageWithURL(address, [imageView, weakView, token](std::shared_ptr<UIImage> image) {
        auto& loads = viewLoads();
        const auto found = loads.find(imageView);
        if (found == loads.end() || found->second.token != token)
            return; // replaced by a later call
        loads.erase(found);
        const auto view = weakView.lock();
        if (view && image)
            imageView->setImage(std::move(image));
    });
}

} // namespace platform
