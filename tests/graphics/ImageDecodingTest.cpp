/*
 * Exercises decodePicture and decodeMemoryOf on JPEGs built in memory through
 * testsupport::jpegOfRows and PNGs written with stb_image_write. The tests expect every colour
 * kind to decode to opaque 32-bit pixels. They expect damaged, hostile or oversized files to give
 * no picture, and a file cut inside its picture data to decode as far as it goes. They check that
 * the memory a decode needs is read from the header alone. They check that a decode waits on a
 * MemoryBudget until an earlier reservation is released. kLimit and kSide are passed to every
 * decode that is not itself testing the limits.
 */
#include "platform/graphics/ImageDecoding.h"

#include "tests/support/Jpeg.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stb/stb_image_write.h>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// 4096 * 4096 = 16,777,216 pixels, the same count UIImageTest expects as the default
// maxImagePixels.
constexpr std::size_t kLimit = 4096 * 4096;
constexpr int kSide = 32767;

// A flat-coloured JPEG: `components` 1 (grey), 3 (RGB) or 4 (CMYK as Adobe writes it,
// inverted).
std::string jpegOf(int width, int height, int components, std::vector<unsigned char> pixel,
                   bool progressive = false) {
    // One row is `pixel` repeated width times, so width * components bytes; it is handed to
    // jpegOfRows along with the size and the component count.
    std::vector<unsigned char> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), pixel.begin(), pixel.end());
    return testsupport::jpegOfRows(width, height, components, row, progressive);
}

// The last scan of a progressive file repeated until the file holds `scans` and more.
std::string withRepeatedLastScan(std::string jpeg, int scans) {
    // The last FF DA start-of-scan marker begins the final scan, which runs up to the closing two
    // bytes; those are treated as the end-of-image marker and left out of the copy.
    const std::size_t last = jpeg.rfind("\xFF\xDA");
    const std::string scan = jpeg.substr(last, jpeg.size() - 2 - last);
    std::string repeated;
    for (int i = 0; i < scans; ++i)
        repeated += scan;
    // The copies go in before the closing two bytes, so the file still ends with its end marker;
    // with scans 0 the file is returned unchanged.
    return jpeg.insert(jpeg.size() - 2, repeated);
}

// Compares all four bytes of the two pixels and allows a difference of up to 3 in each, to absorb
// JPEG rounding; for example 0xFFC86432 against 0xFFC96530 passes with differences 0, 1, 1 and 2.
bool near(std::uint32_t pixel, std::uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int got = static_cast<int>((pixel >> shift) & 0xFF);
        const int want = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(got - want) > 3)
            return false;
    }
    return true;
}

TEST(ImageDecodingTest, JpegsOfEveryColourKindDecodeToOpaquePixels) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t pixel;
    };
    // Expected pixels read alpha, red, green, blue from the high byte down: 200, 100, 50 gives
    // 0xFFC86432 and grey 90 gives 0xFF5A5A5A.
    const std::vector<Case> cases = {
        {"RGB", jpegOf(16, 8, 3, {200, 100, 50}), 0xFFC86432},
        {"grey", jpegOf(16, 8, 1, {90}), 0xFF5A5A5A},
        {"progressive", jpegOf(16, 8, 3, {200, 100, 50}, true), 0xFFC86432},
        // Inverted: 255 is no ink. Cyan-less, half magenta, full yellow, no black.
        {"Adobe CMYK", jpegOf(16, 8, 4, {255, 128, 0, 255}), 0xFFFF8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = decodePicture(c.bytes, kLimit, kSide);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 16);
        EXPECT_EQ(picture->height, 8);
        ASSERT_EQ(picture->pixels.size(), 16u * 8u);
        EXPECT_TRUE(near(picture->pixels[0], c.pixel)) << std::hex << picture->pixels[0];
        EXPECT_TRUE(near(picture->pixels.back(), c.pixel)) << std::hex << picture->pixels.back();
    }
}

TEST(ImageDecodingTest, DamagedJpegsEndInNoPictureOrAsFarAsTheyGo) {
    const std::string whole = jpegOf(64, 64, 3, {10, 20, 30});
    const std::string progressive = jpegOf(64, 64, 3, {10, 20, 30}, true);
    // Three codes one bit long: more codes than the length can tell apart.
    std::string badTable = whole;
    // After the FF C4 marker come two length bytes and one table class byte, so offset 5 is the
    // count of one-bit codes in the first Huffman table.
    badTable[badTable.find("\xFF\xC4") + 5] = 3;
    struct Case {
        const char* name;
        std::string bytes;
        bool decoded;
    };
    // The header cut ends 10 bytes before the first start-of-scan marker, while the picture-data
    // cut drops only the last 40 bytes. The "PNG signature" row overwrites the first eight bytes
    // of a JPEG, which must then be refused.
    const std::vector<Case> cases = {
        {"the signature alone", whole.substr(0, 3), false},
        {"cut inside the header", whole.substr(0, whole.find("\xFF\xDA") - 10), false},
        {"a Huffman table that cannot be", badTable, false},
        // Browsers show what arrived; so do we.
        {"cut inside the picture data", whole.substr(0, whole.size() - 40), true},
        {"a progressive file of ten scans", withRepeatedLastScan(progressive, 0), true},
        // Each scan is another pass over every pixel.
        {"a progressive file of a thousand scans", withRepeatedLastScan(progressive, 1000), false},
        {"PNG signature, JPEG inside", "\x89PNG\r\n\x1A\n" + whole.substr(8), false},
        {"neither", "GIF89a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodePicture(c.bytes, kLimit, kSide).has_value(), c.decoded);
    }
}

TEST(ImageDecodingTest, JpegsBeyondTheLimitsAreRefused) {
    const std::string bytes = jpegOf(64, 32, 3, {0, 0, 0});
    // 64 * 32 = 2048 pixels: a limit of exactly 2048 decodes, 2047 refuses, and a longest side of
    // 63 refuses the 64-pixel width.
    EXPECT_TRUE(decodePicture(bytes, 64 * 32, kSide));
    EXPECT_FALSE(decodePicture(bytes, 64 * 32 - 1, kSide));
    EXPECT_FALSE(decodePicture(bytes, kLimit, 63));
}

std::string pngOf(int width, int height) {
    // Every channel byte of every pixel, alpha included, is 200.
    const std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height) * 4, 200);
    std::string bytes;
    // stbi_write_png_to_func hands the encoded file to the callback in pieces, with `&bytes` as
    // the context, so each piece is appended in order.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &bytes, width, height, 4, pixels.data(), width * 4);
    return bytes;
}

TEST(ImageDecodingTest, TheMemoryOfADecodeIsReadFromTheHeader) {
    constexpr std::size_t kPixels = 64 * 64;
    // The decoder's working buffers come on top of the pixels and coefficients.
    constexpr std::size_t kBuffers = 2 << 20;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t atLeast;
    };
    // With 64 * 64 = 4096 pixels, the bounds are 16,384 bytes for plain decodes, 40,960 for
    // progressive RGB at 4 + 6 bytes a pixel, and 49,152 for progressive CMYK at 4 + 8.
    const std::vector<Case> cases = {
        {"PNG", pngOf(64, 64), kPixels * 4},
        {"JPEG", jpegOf(64, 64, 3, {1, 2, 3}), kPixels * 4},
        // Every coefficient, two bytes each, is kept until the last scan.
        {"progressive JPEG", jpegOf(64, 64, 3, {1, 2, 3}, true), kPixels * (4 + 3 * 2)},
        {"progressive CMYK JPEG", jpegOf(64, 64, 4, {1, 2, 3, 4}, true), kPixels * (4 + 4 * 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::size_t> memory = decodeMemoryOf(c.bytes);
        ASSERT_TRUE(memory);
        EXPECT_GE(*memory, c.atLeast);
        EXPECT_LE(*memory, c.atLeast + kBuffers);
    }
    EXPECT_FALSE(decodeMemoryOf("GIF89a"));
    // Twenty bytes of a JPEG stop before its frame header, so no size can be read and no estimate
    // is given.
    EXPECT_FALSE(decodeMemoryOf(cases[1].bytes.substr(0, 20)));
}

TEST(ImageDecodingTest, ADecodeOnAWorkerWaitsUntilTheDecodesBeforeItLeaveRoom) {
    const std::string bytes = jpegOf(64, 64, 4, {0, 0, 0, 255}, true);
    const std::size_t memory = *decodeMemoryOf(bytes);
    // The budget's size comes from the callable and is exactly one decode's estimate, so even one
    // reserved byte leaves that decode no room.
    MemoryBudget own([memory] { return memory; });
    ScopedSettings settings;
    // The shared budget from pictureDecodeBudget is sized by decodeMemoryBytes, set here to the
    // same estimate so both cases run alike.
    settings.changePlatform([memory](auto& s) { s.decodeMemoryBytes = memory; });
    struct Case {
        const char* name;
        MemoryBudget& budget;
        std::function<std::optional<DecodedPicture>()> decode;
    };
    const std::vector<Case> cases = {
        {"a budget of its own", own, [&] { return decodePicture(bytes, kLimit, kSide, own); }},
        {"the shared budget, of the setting", pictureDecodeBudget(),
         [&] { return decodePicture(bytes, kLimit, kSide); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another decode holds a little of it: this one does not fit beside it.
        MemoryBudget::Reservation other = c.budget.reserve(1);
        std::optional<DecodedPicture> picture;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            picture = c.decode();
            done = true;
        });
        // Spins until the worker is seen waiting on the budget or has already finished; the checks
        // that follow need one or the other.
        while (c.budget.waiting() == 0 && !done)
            std::this_thread::yield();
        EXPECT_FALSE(done) << "decoded while the budget had no room for it";
        // A waiting decode holds nothing, not even part of its memory, so only the one byte stays
        // reserved.
        EXPECT_EQ(c.budget.reserved(), 1u) << "nothing taken while it waits";
        // Releasing the byte lets the waiting decode reserve the whole budget and finish; join
        // must come before `picture` is read because the worker writes it.
        other.reset();
        worker.join();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 64);
        EXPECT_EQ(c.budget.reserved(), 0u) << "given back when done";
    }
}

} // namespace
