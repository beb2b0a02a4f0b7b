/*
 * Answers image requests in stages on the main thread. A memory hit answers on a later run-loop
 * turn. Otherwise the request joins waiting_, and only the first waiter for an address starts
 * lookUp, which decodes the disk file on a background queue and falls back to download. A
 * downloaded body is decoded on a worker; a decoded image goes into memory, reaches every waiter
 * through fetched, and only then is its body stored on disk by another worker. Each stage holds
 * the loader weakly and stops if the loader has gone.
 */
#include "platform/components/RemoteImageLoader.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == wanted;
           });
}

} // namespace

const std::shared_ptr<RemoteImageLoader>& RemoteImageLoader::sharedLoader() {
    static const std::shared_ptr<RemoteImageLoader> loader = std::make_shared<RemoteImageLoader>();
    return loader;
}

bool RemoteImageLoader::isLoadableURL(std::string_view url) {
    const bool bad = std::any_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
    });
    if (bad)
        return false;
    std::string_view rest;
    if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;
    // The authority ends at the first slash, question mark or hash, or else at the end of the
    // address.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    const std::size_t at = authority.rfind('@');
    const std::string_view host =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

void RemoteImageLoader::loadImageWithURL(const std::string& url, Completion completion) {
    if (!isLoadableURL(url)) {
        // Even a refusal is posted, so that the completion never runs inside this call.
        RunLoop::main().post([completion = std::move(completion)] {
            if (completion)
                completion(nullptr);
        });
        return;
    }
    if (auto image = cache_.imageFromMemoryCache(url)) {
        RunLoop::main().post([completion = std::move(completion), image] {
            if (completion)
                completion(image);
        });
        return;
    }
    // operator[] creates the list on first use, and fetched erases it.
    auto& waiting = waiting_[url];
    waiting.push_back(std::move(completion));
    if (waiting.size() > 1)
        return; // joins the fetch under way
    lookUp(url);
}

void RemoteImageLoader::lookUp(const std::string& url) {
    // The disk is read and decoded on a worker: no picture stalls a frame.
    const std::filesystem::path file = RemoteImageCache::diskCachePath(url);
    // The limits are read here on the main thread and passed in by value, so the worker does not
    // read platformSettings itself.
    const std::size_t maxPixels = platformSettings().maxImagePixels;
    const std::size_t maxBytes = RemoteImageCache::maxDiskFileBytes();
    BackgroundQueue::shared().async<std::shared_ptr<UIImage>>(
        [file, maxPixels, maxBytes] {
            return RemoteImageCache::imageFromDiskFile(file, maxPixels, maxBytes);
        },
        [weak = weak_from_this(), url](std::shared_ptr<UIImage> image) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (image) {
                self->cache_.storeImageInMemory(url, image);
                self->fetched(url, std::move(image));
                return;
            }
            // A miss, or a file that could not be used, goes to the network; a file that failed to
            // decode has already been removed by imageFromDiskFile.
            self->download(url);
        });
}

void RemoteImageLoader::download(const std::string& url) {
    NSURLSession::sharedSession().dataTaskWithRequest(
        NSURLRequest::requestWithURL(url),
        [weak = weak_from_this(), url](std::optional<std::string> data,
                                       std::optional<NSHTTPURLResponse> response,
                                       std::optional<NSError> error) {
            const auto self = weak.lock();
            if (!self)
                return;
            // Anything but a 2xx response with a body fails every waiter. The log shows the error,
            // or else the status, which is 0 when there was no response.
            if (error || !data || !response || response->statusCode < 200 ||
                response->statusCode > 299) {
                NSLog("image " + url + " not loaded: " +
                      (error ? error->description()
                             : "HTTP " + std::to_string(response ? response->statusCode : 0)));
                self->fetched(url, nullptr);
                return;
            }
            // Shared, so that the decode and the later disk store use one copy of the body.
            auto bytes = std::make_shared<const std::string>(std::move(*data));
            const std::size_t maxPixels = platformSettings().maxImagePixels;
            BackgroundQueue::shared().async<std::shared_ptr<UIImage>>(
                [bytes, maxPixels] { return UIImage::imageWithData(*bytes, maxPixels); },
                [weak, url, bytes](std::shared_ptr<UIImage> image) {
                    const auto loader = weak.lock();
                    if (!loader)
                        return;
                    if (!image) {
                        NSLog(
                            "image " + url +
                            " not loaded: the body is not an image, or one beyond the pixel limit");
                        loader->fetched(url, nullptr);
                        return;
                    }
                    loader->cache_.storeImageInMemory(url, image);
                    // The waiters are answered before the disk write starts, so they never wait on
                    // storage.
                    loader->fetched(url, std::move(image));
                    // Only bytes that decoded under the limit are kept; written on a worker.
                    BackgroundQueue::shared().async<bool>(
                        [url, bytes] { return RemoteImageCache::storeDataOnDisk(url, *bytes); },
                        [url](bool stored) {
                            if (!stored)
                                NSLog("image " + url + " not kept on disk");
                        });
                });
        });
}

void RemoteImageLoader::fetched(const std::string& url, std::shared_ptr<UIImage> image) {
    // No entry means that the waiters were already answered.
    const auto found = waiting_.find(url);
    if (found == waiting_.end())
        return;
    // The list is moved out and erased before any completion runs, so a completion that asks for
    // the same address again starts a new fetch instead of joining the one that has finished.
    std::vector<Completion> completions = std::move(found->second);
    waiting_.erase(found);
    for (const Completion& completion : completions)
        if (completion)
            completion(image);
}

} // namespace platform
