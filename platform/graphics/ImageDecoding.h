#pragma once

#include "platform/foundation/MemoryBudget.h"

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
// allocated, and the decoders' own memory is bounded by it. Then the decode reserves what
// it will take (decodeMemoryOf) from `budget`, waiting there when called on a worker, and
// gives it back when done. Any thread.
std::optional<DecodedPicture> decodePicture(std::string_view bytes, std::size_t maxPixels,
                                            int maxSide, MemoryBudget& budget);
// The same within pictureDecodeBudget().
std::optional<DecodedPicture> decodePicture(std::string_view bytes, std::size_t maxPixels,
                                            int maxSide);

// What decoding `bytes` takes at its peak, read from the header: the pixels, every
// coefficient of a progressive JPEG (kept until its last scan) and the decoder's working
// buffers. Nothing when the header cannot be read.
std::optional<std::size_t> decodeMemoryOf(std::string_view bytes);

// The budget that every picture decode of the process shares, of
// platformSettings().decodeMemoryBytes.
MemoryBudget& pictureDecodeBudget();

} // namespace platform
