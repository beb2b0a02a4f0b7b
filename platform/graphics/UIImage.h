#pragma once

#include "platform/graphics/CGSize.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A decoded picture (PNG or JPEG), kept as premultiplied 32-bit pixels in Cairo's
// layout. One pixel is one point. Absent images are null pointers.
class UIImage {
public:
    // Looks for `name`, then `name`.png, then `name`.jpg in the resource folder. A name
    // with no resource gives null and is logged once.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // Null when the bytes are not a picture that can be decoded.
    static std::shared_ptr<UIImage> imageWithData(std::string_view bytes);
    static std::shared_ptr<UIImage> imageWithData(const std::vector<std::uint8_t>& bytes);

    // The app's resource folder; the repository's resources/ unless changed.
    static const std::string& resourceDirectory();
    static void setResourceDirectory(std::string directory);

    UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> premultipliedArgb);

    CGSize size() const;
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Row after row, 0xAARRGGBB premultiplied by alpha.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

} // namespace platform
