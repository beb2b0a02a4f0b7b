// Any body as a picture: measured, refused beyond the pixel limit, else decoded whole.
#include "platform/foundation/PlatformSettings.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller than the app's limit so that each input decodes in well under a second.
    const std::size_t limit =
        std::min<std::size_t>(platform::PlatformSettings{}.maxImagePixels, 1 << 20);
    const auto image = platform::UIImage::imageWithData(
        std::string_view(reinterpret_cast<const char*>(data), size), limit);
    if (image) {
        const auto pixels = static_cast<std::size_t>(image->pixelWidth()) *
                            static_cast<std::size_t>(image->pixelHeight());
        if (pixels == 0 || pixels > limit || image->pixels().size() != pixels)
            std::abort();
    }
    return 0;
}
