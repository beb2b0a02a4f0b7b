/*
 * Fetches the avatar at an address, stores it on the shared user and shows it, letting only the
 * newest request win. Each call takes a new number from the shared counter. Both the network
 * answer and the background decode check that no later call was made and that the user's avatar
 * address still equals this one. The image is set on the view only if the view still exists.
 */
#include "app/FetchAvatar.h"

#include "app/XHUserInfoModel.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/graphics/UIImage.h"

#include <cstdint>

using namespace platform;

namespace {

// One count for every screen, so that a fetch from one screen supersedes one from another.
std::uint64_t latestFetch = 0;

} // namespace

void fetchAvatar(const std::string& url, std::weak_ptr<UIImageView> shownIn) {
    const std::uint64_t fetch = ++latestFetch;
    auto stillWanted = [url, fetch] {
        return fetch == latestFetch && XHUserInfoModel::sharedUser().avatarUrl() == url;
    };
    NSURLSession::sharedSession().dataTaskWithRequest(
        NSURLRequest::requestWithURL(url),
        [stillWanted, shownIn](std::optional<std::string> data, std::optional<NSHTTPURLResponse>,
                               std::optional<NSError> error) {
            // Errors, missing data and superseded fetches end silently.
            if (error || !data || !stillWanted())
                return;
            UIImage::imageWithDataInBackground(
                std::move(*data), [stillWanted, shownIn](std::shared_ptr<UIImage> image) {
                    if (!stillWanted())
                        return;
                    auto& user = XHUserInfoModel::sharedUser();
                    user.setUserAvatar(std::move(image));
                    if (auto view = shownIn.lock())
                        view->setImage(user.userAvatar());
                });
        });
}
