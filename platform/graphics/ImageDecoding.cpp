#include "platform/graphics/ImageDecoding.h"

#include "platform/foundation/PlatformSettings.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace platform {

namespace {

// Both decoders write four bytes a pixel, blue first; read as one word on a little-endian
// machine that is Cairo's 0xAARRGGBB.
static_assert(std::endian::native == std::endian::little);

// A progressive file carries about ten scans; each one more is another pass over the whole
// picture, so a file of thousands of tiny scans would stall its decode for minutes.
constexpr int kMaxJpegScans = 100;

constexpr std::string_view kPng("\x89PNG\r\n\x1A\n", 8);
constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);

// Two bytes a coefficient, one coefficient a sample of each component; row buffers grow
// with the width.
std::size_t decodeMemory(std::size_t width, std::size_t height, int progressiveComponents) {
    const std::size_t pixels = width * height;
    return pixels * 4 + pixels * 2 * static_cast<std::size_t>(progressiveComponents) + width * 64 +
           (std::size_t{1} << 20);
}

bool within(std::size_t width, std::size_t height, std::size_t maxPixels, int maxSide) {
    const auto side = static_cast<std::size_t>(maxSide);
    return width > 0 && height > 0 && width <= side && height <= side &&
           width * height <= maxPixels;
}

bool allocate(DecodedPicture& picture, std::size_t width, std::size_t height) {
    try {
        picture.pixels.resize(width * height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return true;
}

std::optional<DecodedPicture> decodePng(std::string_view bytes, std::size_t maxPixels, int maxSide,
                                        MemoryBudget& budget) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Frees what it took when it fails, as finishing does in every case.
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        return std::nullopt;
    if (!within(image.width, image.height, maxPixels, maxSide)) {
        png_image_free(&image);
        return std::nullopt;
    }
    const MemoryBudget::Reservation memory =
        budget.reserve(decodeMemory(image.width, image.height, 0));
    DecodedPicture picture;
    if (!allocate(picture, image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_BGRA;
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0)
        return std::nullopt;
    for (std::uint32_t& pixel : picture.pixels) {
        const std::uint32_t a = pixel >> 24;
        if (a == 255)
            continue;
        const auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        pixel = (a << 24) | (premultiply((pixel >> 16) & 0xFF) << 16) |
                (premultiply((pixel >> 8) & 0xFF) << 8) | premultiply(pixel & 0xFF);
    }
    return picture;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leaveDecode(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings (a truncated file among them) leave the picture decoded as far as it goes.
void ignoreMessage(j_common_ptr, int) {}

void limitScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        leaveDecode(info);
}

// Adobe's CMYK, as the files carry it: inverted, so a channel times black is the colour.
void cmykToArgb(std::vector<std::uint32_t>& pixels) {
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t k = pixel >> 24;
        const auto channel = [k](std::uint32_t c) { return (c * k + 127) / 255; };
        pixel = 0xFF000000u | (channel(pixel & 0xFF) << 16) | (channel((pixel >> 8) & 0xFF) << 8) |
                channel((pixel >> 16) & 0xFF);
    }
}

struct JpegDecode {
    DecodedPicture picture;
    MemoryBudget::Reservation memory;
};

std::optional<DecodedPicture> decodeJpeg(std::string_view bytes, std::size_t maxPixels, int maxSide,
                                         MemoryBudget& budget) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveDecode;
    errors.manager.emit_message = ignoreMessage;
    progress.progress_monitor = limitScans;
    // On the heap: a local changed after setjmp is indeterminate once longjmp lands here.
    const auto decode = std::make_unique<JpegDecode>();
    DecodedPicture* const picture = &decode->picture;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    const std::size_t width = info.image_width;
    const std::size_t height = info.image_height;
    // The coefficients a progressive file keeps take up to 8 bytes a pixel (four
    // components); refuse the rest rather than spill to a backing store there is none of.
    info.mem->max_memory_to_use = static_cast<long>(width * height * 8 + (16 << 20));
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (!within(width, height, maxPixels, maxSide))
        leaveDecode(reinterpret_cast<j_common_ptr>(&info));
    decode->memory = budget.reserve(
        decodeMemory(width, height, info.progressive_mode ? info.num_components : 0));
    if (!allocate(*picture, width, height))
        leaveDecode(reinterpret_cast<j_common_ptr>(&info));
    jpeg_start_decompress(&info);
    if (info.output_width != width || info.output_height != height || info.output_components != 4)
        leaveDecode(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(picture->pixels.data() +
                                                  std::size_t{info.output_scanline} * width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (cmyk)
        cmykToArgb(picture->pixels);
    return std::move(*picture);
}

} // namespace

std::optional<DecodedPicture> decodePicture(std::string_view bytes, std::size_t maxPixels,
                                            int maxSide, MemoryBudget& budget) {
    if (bytes.starts_with(kPng))
        return decodePng(bytes, maxPixels, maxSide, budget);
    if (bytes.starts_with(kJpeg))
        return decodeJpeg(bytes, maxPixels, maxSide, budget);
    return std::nullopt;
}

std::optional<DecodedPicture> decodePicture(std::string_view bytes, std::size_t maxPixels,
                                            int maxSide) {
    return decodePicture(bytes, maxPixels, maxSide, pictureDecodeBudget());
}

std::optional<std::size_t> decodeMemoryOf(std::string_view bytes) {
    if (bytes.starts_with(kPng)) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
            return std::nullopt;
        png_image_free(&image);
        return decodeMemory(image.width, image.height, 0);
    }
    if (!bytes.starts_with(kJpeg))
        return std::nullopt;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveDecode;
    errors.manager.emit_message = ignoreMessage;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    const std::size_t memory = decodeMemory(info.image_width, info.image_height,
                                            info.progressive_mode ? info.num_components : 0);
    jpeg_destroy_decompress(&info);
    return memory;
}

MemoryBudget& pictureDecodeBudget() {
    // Never destroyed: a worker may still decode while the process ends.
    static MemoryBudget* const budget =
        new MemoryBudget([] { return platformSettings().decodeMemoryBytes; });
    return *budget;
}

} // namespace platform
