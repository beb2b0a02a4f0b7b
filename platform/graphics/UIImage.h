#pragma once

#include "platform/graphics/CGSize.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A decoded picture (PNG or JPEG), kept as premultiplied 32-bit pixels in Cairo's
// layout, with `scale` pixels per point (2 for a resource named "name@2x"). Absent
// images are null pointers.
class UIImage {
public:
    // Looks for the double-resolution `name`@2x.png first, then `name`, `name`.png and
    // `name`.jpg in the resource folder (a name may carry its ".png"). A name with no
    // resource gives null and is logged once.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    // Main thread. Starts decoding the named pictures not yet kept on worker threads, so
    // that a screen about to be shown finds them ready; imageNamed takes such a picture,
    // waiting for its decode if still under way. A name with no resource is left for
    // imageNamed to report.
    static void preloadNamed(const std::vector<std::string>& names);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // Null when the bytes are not a picture that can be decoded, or when their header
    // declares more than platformSettings().maxImagePixels pixels or a side longer than
    // kMaxPixelSide: such a picture is refused before anything is decoded. Main thread.
    static std::shared_ptr<UIImage> imageWithData(std::string_view bytes);
    static std::shared_ptr<UIImage> imageWithData(const std::vector<std::uint8_t>& bytes);
    // The same under a limit given by the caller. Any thread.
    static std::shared_ptr<UIImage> imageWithData(std::string_view bytes, std::size_t maxPixels);

    // Main thread. Decodes `bytes` on a worker thread (BackgroundQueue) under the pixel
    // limit of the moment; `done` gets the image, or null, on the main thread through the
    // run loop, never before this returns.
    using DecodeCompletion = std::function<void(std::shared_ptr<UIImage> image)>;
    static void imageWithDataInBackground(std::string bytes, DecodeCompletion done);

    // Cairo draws no image surface with a longer side.
    static constexpr int kMaxPixelSide = 32767;

    // The app's resource folder; the repository's resources/ unless changed.
    static const std::string& resourceDirectory();
    static void setResourceDirectory(std::string directory);

    UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> premultipliedArgb,
            double scale = 1);

    // In points.
    CGSize size() const;
    double scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Row after row, 0xAARRGGBB premultiplied by alpha.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    // Any thread.
    static std::shared_ptr<UIImage> loadNamed(const std::string& folder, const std::string& name,
                                              std::size_t maxPixels);

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    double scale_;
};

} // namespace platform
