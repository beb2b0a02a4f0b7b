#include "platform/components/RemoteImageLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NSURLSession.h"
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
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    const std::size_t at = authority.rfind('@');
    const std::string_view host =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

void RemoteImageLoader::loadImageWithURL(const std::string& url, Completion completion) {
    if (!isLoadableURL(url)) {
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
    auto& waiting = waiting_[url];
    waiting.push_back(std::move(completion));
    if (waiting.size() > 1)
        return; // joins the fetch under way
    // The disk is read on a later turn of the loop, so that the caller returns at once.
    RunLoop::main().post([weak = weak_from_this(), url] {
        if (auto self = weak.lock())
            self->lookUp(url);
    });
}

void RemoteImageLoader::lookUp(const std::string& url) {
    if (auto image = cache_.imageFromDiskCache(url)) {
        fetched(url, std::move(image));
        return;
    }
    NSURLSession::sharedSession().dataTaskWithRequest(
        NSURLRequest::requestWithURL(url),
        [weak = weak_from_this(), url](std::optional<std::string> data,
                                       std::optional<NSHTTPURLResponse> response,
                                       std::optional<NSError> error) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (error || !data || !response || response->statusCode < 200 ||
                response->statusCode > 299) {
                NSLog("image " + url + " not loaded: " +
                      (error ? error->description()
                             : "HTTP " + std::to_string(response ? response->statusCode : 0)));
                self->fetched(url, nullptr);
                return;
            }
            std::shared_ptr<UIImage> image = UIImage::imageWithData(*data);
            if (!image) {
                NSLog("image " + url + " not loaded: the body is not an image");
                self->fetched(url, nullptr);
                return;
            }
            self->cache_.storeImageInMemory(url, image);
            // Written after the image has been handed out, on a later turn of the loop.
            RunLoop::main().post([url, bytes = std::move(*data)] {
                if (!RemoteImageCache::storeDataOnDisk(url, bytes))
                    NSLog("image " + url + " not kept on disk");
            });
            self->fetched(url, std::move(image));
        });
}

void RemoteImageLoader::fetched(const std::string& url, std::shared_ptr<UIImage> image) {
    const auto found = waiting_.find(url);
    if (found == waiting_.end())
        return;
    std::vector<Completion> completions = std::move(found->second);
    waiting_.erase(found);
    for (const Completion& completion : completions)
        if (completion)
            completion(image);
}

} // namespace platform
