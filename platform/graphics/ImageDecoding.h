#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // Row after row, 0xAARRGGBB premultiplied by alpha.
    std::vector<std::uint32_t> pixels;
};

// PNG (libpng) or JPEG (libjpeg-turbo), told apart by their signatures. Nothing when the
// bytes are neither, are damaged, or declare more than `maxPixels` pixels or a side longer
// than `maxSide`: the size is read from the header and checked before anything else is
// allocated, and the decoders' own memory is bounded by it. Any thread.
std::optional<DecodedPicture> decodePicture(std::string_view bytes, std::size_t maxPixels,
                                            int maxSide);

} // namespace platform
