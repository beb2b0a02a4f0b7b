/*
 * Decodes pictures from bytes, files and a named resource folder into shared UIImage objects, and
 * caches named images by the exact name asked for. preloadNamed parks one Preload record per name
 * and queues its decode on the background queue. imageNamed then either waits on a decode a worker
 * has already claimed or, if none has, decodes the picture itself. An atomic claim flag decides
 * which side decodes, and a shared future carries the worker's result back. setResourceDirectory
 * empties both maps, so later lookups read the new folder.
 */
#include "platform/graphics/UIImage.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/graphics/ImageDecoding.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace platform {

namespace {

std::string& resourceFolder() {
    static std::string folder = TOVIRA_RESOURCES_DIR;
    return folder;
}

std::map<std::string, std::shared_ptr<UIImage>>& namedCache() {
    static std::map<std::string, std::shared_ptr<UIImage>> cache;
    return cache;
}

// A decode asked for by preloadNamed. Whichever thread claims it first decodes: a worker
// that gets to it, or imageNamed when the worker has not started yet.
struct Preload {
    std::atomic<bool> claimed{false};
    std::promise<std::shared_ptr<UIImage>> result;
    std::shared_future<std::shared_ptr<UIImage>> image = result.get_future().share();
};

std::map<std::string, std::shared_ptr<Preload>>& namedPreloads() {
    static std::map<std::string, std::shared_ptr<Preload>> preloads;
    return preloads;
}

// Both limits, the pixel count and kMaxPixelSide, are left to decodePicture. A refused or
// undecodable picture stays null, and a success is wrapped at scale 1.
std::shared_ptr<UIImage> decode(std::string_view bytes, std::size_t maxPixels) {
    auto picture = decodePicture(bytes, maxPixels, UIImage::kMaxPixelSide);
    if (!picture)
        return nullptr;
    return std::make_shared<UIImage>(picture->width, picture->height, std::move(picture->pixels));
}

} // namespace

// A scale of zero or below becomes 1, so size() never divides by zero or gives negative points.
UIImage::UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> premultipliedArgb,
                 double scale)
    : width_(pixelWidth), height_(pixelHeight), pixels_(std::move(premultipliedArgb)),
      scale_(scale > 0 ? scale : 1) {}

CGSize UIImage::size() const {
    // For example, 200×100 pixels at scale 2 measure 100×50 points.
    return CGSizeMake(width_ / scale_, height_ / scale_);
}

std::shared_ptr<UIImage> UIImage::imageWithData(std::string_view bytes) {
    return imageWithData(bytes, platformSettings().maxImagePixels);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::vector<std::uint8_t>& bytes) {
    return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  platformSettings().maxImagePixels);
}

std::shared_ptr<UIImage> UIImage::imageWithData(std::string_view bytes, std::size_t maxPixels) {
    return decode(bytes, maxPixels);
}

void UIImage::imageWithDataInBackground(std::string bytes, DecodeCompletion done) {
    // The limit is read here, on the calling thread, so a settings change after this call does not
    // affect a decode already queued.
    const std::size_t maxPixels = platformSettings().maxImagePixels;
    // The first closure runs on a worker and owns the moved bytes; the second receives its result
    // and skips calling an empty completion.
    BackgroundQueue::shared().async<std::shared_ptr<UIImage>>(
        [bytes = std::move(bytes), maxPixels] { return imageWithData(bytes, maxPixels); },
        [done = std::move(done)](std::shared_ptr<UIImage> image) {
            if (done)
                done(std::move(image));
        });
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives null, just like one that does not decode.
    if (!in)
        return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return imageWithData(bytes);
}

const std::string& UIImage::resourceDirectory() {
    return resourceFolder();
}

void UIImage::setResourceDirectory(std::string directory) {
    resourceFolder() = std::move(directory);
    // Clearing the preload map does not stop queued decodes. They keep their Preload alive through
    // their own shared pointer, and their results are dropped.
    namedCache().clear();
    namedPreloads().clear();
}

std::shared_ptr<UIImage> UIImage::loadNamed(const std::string& folderName, const std::string& name,
                                            std::size_t maxPixels) {
    if (name.empty())
        return nullptr;
    const std::filesystem::path folder(folderName);
    std::string stem = name;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    // The order sets priority: a double-resolution file wins over the plain one when both exist.
    const std::pair<std::string, double> candidates[] = {
        {stem + "@2x.png", 2}, {name, 1}, {name + ".png", 1}, {name + ".jpg", 1}};
    for (const auto& [fileName, scale] : candidates) {
        const std::filesystem::path file = folder / fileName;
        std::error_code error;
        // The error_code overload makes a missing or unreadable path count as absent instead of
        // throwing.
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        std::ifstream in(file, std::ios::binary);
        if (!in)
            continue;
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // A file that exists but does not decode moves the search on to the next candidate rather
        // than ending it.
        if (auto image = imageWithData(bytes, maxPixels)) {
            // Decoding always yields scale 1, so a @2x hit is rebuilt at scale 2 around the same
            // pixel vector, which is moved rather than copied. A 64×64 pixel @2x file becomes a
            // 32×32 point image.
            if (scale != 1)
                image = std::make_shared<UIImage>(image->width_, image->height_,
                                                  std::move(image->pixels_), scale);
            return image;
        }
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    auto& cache = namedCache();
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::shared_ptr<UIImage> image;
    std::shared_ptr<Preload> preload;
    // Removing the record here means a second imageNamed for the same name never waits on it. That
    // later call finds the image in the cache if the decode succeeded.
    if (auto it = namedPreloads().find(name); it != namedPreloads().end()) {
        preload = std::move(it->second);
        namedPreloads().erase(it);
    }
    // Waiting for a decode under way is never slower than starting another.
    if (preload && preload->claimed.exchange(true))
        image = preload->image.get();
    else
        image = loadNamed(resourceFolder(), name, platformSettings().maxImagePixels);
    // Only successes are cached, so a missing resource is searched for on disk again at every
    // call.
    if (image) {
        cache.emplace(name, image);
        return image;
    }
    // A failing name is logged only the first time; later failures return null silently.
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        NSLog("no image resource named \"" + name + "\"");
    return nullptr;
}

void UIImage::preloadNamed(const std::vector<std::string>& names) {
    // The folder and limit are copied now, so each queued decode uses the folder in force when it
    // was requested, even if setResourceDirectory runs before the decode starts.
    const std::string folder = resourceFolder();
    const std::size_t maxPixels = platformSettings().maxImagePixels;
    for (const auto& name : names) {
        // Names already cached or already queued are skipped, so preloading the same screen twice
        // queues no extra decodes.
        if (namedCache().contains(name) || namedPreloads().contains(name))
            continue;
        auto preload = std::make_shared<Preload>();
        namedPreloads().emplace(name, preload);
        BackgroundQueue::shared().async([preload, folder, name, maxPixels] {
            // Finding the flag already set means imageNamed took the decode itself, so the worker
            // returns without setting the promise. Nothing waits on it, because imageNamed reads
            // the future only when the worker won the claim.
            if (preload->claimed.exchange(true))
                return;
            std::shared_ptr<UIImage> image;
            try {
                image = loadNamed(folder, name, maxPixels);
            } catch (...) {
                // Left unset, the result would keep imageNamed waiting for ever.
            }
            // A null result is set as well, so imageNamed's wait ends and it then reports the name
            // as missing.
            preload->result.set_value(std::move(image));
        });
    }
}

} // namespace platform
