/*
 * Tests UIImage: decoding PNG and JPEG bytes, and imageNamed lookup with its order of file names,
 * @2x preference and kept images. It also covers preloading on the BackgroundQueue, logging a
 * missing name once, refusing pictures over the pixel limit from their header, and background
 * decodes answered on the main RunLoop. The fixture gives each test a fresh folder under the build
 * directory, points the static resource directory at it in SetUp and restores the previous one in
 * TearDown. blackPng and jpegHeader build small files that declare very large sizes, so a test can
 * tell a refusal from the header apart from a full decode.
 */
#include "platform/graphics/UIImage.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A resource folder of its own with a PNG and a JPEG written here, 3 x 2 pixels.
class UIImageTest : public ::testing::Test {
protected:
    // The folder is named after the test and wiped first, so no file left by an earlier run can be
    // found.
    void SetUp() override {
        folder_ = std::filesystem::path(TOVIRA_BINARY_DIR) / "test-resources" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The previous folder is saved before replacing it, so TearDown can restore it and the
        // default-folder test can read it.
        previousFolder_ = UIImage::resourceDirectory();
        UIImage::setResourceDirectory(folder_.string());
        // Opaque red, half-transparent white, clear; then three opaque greys.
        const unsigned char rgba[] = {255, 0,   0,   255, 255, 255, 255, 128, 0,   0,   0,   0,
                                      128, 128, 128, 255, 128, 128, 128, 255, 128, 128, 128, 255};
        stbi_write_png((folder_ / "icon.png").c_str(), 3, 2, 4, rgba, 3 * 4);
        const unsigned char rgb[] = {200, 200, 200, 200, 200, 200, 200, 200, 200,
                                     200, 200, 200, 200, 200, 200, 200, 200, 200};
        // Quality 95 keeps the flat grey within a few levels of 200, as the JPEG test allows.
        stbi_write_jpg((folder_ / "photo.jpg").c_str(), 3, 2, 3, rgb, 95);
    }
    void TearDown() override { UIImage::setResourceDirectory(previousFolder_); }

    std::string bytesOf(const std::string& file) {
        std::ifstream in(folder_ / file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from parsing as a function
        // declaration.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder_;
    std::string previousFolder_;
};

TEST_F(UIImageTest, DecodesPngIntoPremultipliedPixels) {
    const auto image = UIImage::imageWithData(bytesOf("icon.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(3, 2));
    ASSERT_EQ(image->pixels().size(), 6u);
    // Pixels are premultiplied: white at alpha 128 becomes 128 in every channel, 0x80808080, and
    // the clear pixel becomes 0.
    EXPECT_EQ(image->pixels()[0], 0xFFFF0000u);
    EXPECT_EQ(image->pixels()[1], 0x80808080u);
    EXPECT_EQ(image->pixels()[2], 0u);
}

TEST_F(UIImageTest, DecodesJpeg) {
    const std::string bytes = bytesOf("photo.jpg");
    const auto image =
        UIImage::imageWithData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->pixelHeight(), 2);
    EXPECT_EQ(image->pixels()[0] >> 24, 0xFFu);
    // The opaque red pixel is 0xFFFF0000, so bits 8 to 15 are green; a tolerance of 4 absorbs JPEG
    // loss.
    EXPECT_NEAR(static_cast<int>((image->pixels()[0] >> 8) & 0xFF), 200, 4);
}

TEST_F(UIImageTest, BytesThatAreNoPictureGiveNoImage) {
    EXPECT_FALSE(UIImage::imageWithData(std::string_view("not a picture")));
    EXPECT_FALSE(UIImage::imageWithData(std::string_view()));
    // The first 20 bytes of the PNG hold the signature and only part of the header chunk.
    EXPECT_FALSE(UIImage::imageWithData(bytesOf("icon.png").substr(0, 20)));
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((folder_ / "absent.png").string()));
}

TEST_F(UIImageTest, NamedImagesTryTheNameThenPngThenJpg) {
    // "banner" has no extension and holds JPEG bytes, so it must be found by its exact name and
    // decoded by its content.
    std::filesystem::copy_file(folder_ / "photo.jpg", folder_ / "banner");
    const auto icon = UIImage::imageNamed("icon");
    const auto photo = UIImage::imageNamed("photo");
    const auto banner = UIImage::imageNamed("banner");
    const auto full = UIImage::imageNamed("icon.png");
    ASSERT_TRUE(icon);
    ASSERT_TRUE(photo);
    ASSERT_TRUE(banner);
    ASSERT_TRUE(full);
    EXPECT_EQ(icon->pixels(), full->pixels());
    EXPECT_EQ(photo->size(), CGSizeMake(3, 2));
    // A second request for a name returns the very same shared image.
    EXPECT_EQ(UIImage::imageNamed("icon"), icon) << "named images are kept";
}

TEST_F(UIImageTest, ADoubleResolutionResourceComesFirstAndMeasuresInPoints) {
    std::filesystem::copy_file(folder_ / "photo.jpg", folder_ / "photo.png");
    std::filesystem::copy_file(folder_ / "icon.png", folder_ / "photo@2x.png");
    const auto sharp = UIImage::imageNamed("photo");
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->scale(), 2);
    EXPECT_EQ(sharp->size(), CGSizeMake(sharp->pixelWidth() / 2.0, sharp->pixelHeight() / 2.0));
    const auto byFullName = UIImage::imageNamed("photo.png");
    ASSERT_TRUE(byFullName);
    EXPECT_EQ(byFullName->scale(), 2) << "a name with its .png finds the @2x file too";
    EXPECT_EQ(UIImage::imageNamed("icon")->scale(), 1);
}

TEST_F(UIImageTest, PreloadedPicturesAreKeptForImageNamed) {
    const auto icon = UIImage::imageWithContentsOfFile((folder_ / "icon.png").string());
    const auto photo = UIImage::imageWithContentsOfFile((folder_ / "photo.jpg").string());
    std::vector<std::string> lines;
    auto previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    // "absent" has no file, and the preload must not log it.
    UIImage::preloadNamed({"icon", "photo", "absent"});
    // Asked at once: the decode is either waited for or made here.
    const auto early = UIImage::imageNamed("photo");
    // Waits for every background decode before checking that nothing was logged.
    BackgroundQueue::shared().waitUntilIdle();
    EXPECT_TRUE(lines.empty()) << "a missing name is left for imageNamed to report";
    setLogSink(previous);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->pixels(), photo->pixels());

    // Once the file is deleted, only the preloaded image can answer the request that follows.
    std::filesystem::remove(folder_ / "icon.png");
    const auto late = UIImage::imageNamed("icon");
    ASSERT_TRUE(late) << "decoded before the file went";
    EXPECT_EQ(late->pixels(), icon->pixels());
    EXPECT_EQ(UIImage::imageNamed("icon"), late);
}

TEST_F(UIImageTest, APreloadForAFolderReplacedMeanwhileIsDropped) {
    // The preload is queued for the fixture folder, which is replaced before it finishes, so its
    // result must not be kept for the new, empty folder.
    UIImage::preloadNamed({"icon"});
    const auto other = folder_ / "other";
    std::filesystem::create_directories(other);
    UIImage::setResourceDirectory(other.string());
    BackgroundQueue::shared().waitUntilIdle();
    // The sink discards the line logged for the missing name, so it does not appear in test
    // output.
    auto previous = setLogSink([](std::string_view) {});
    EXPECT_FALSE(UIImage::imageNamed("icon"));
    setLogSink(previous);
}

TEST_F(UIImageTest, AMissingNameGivesNoImageAndIsLoggedOnce) {
    std::vector<std::string> lines;
    auto previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const auto first = UIImage::imageNamed("share_icon9");
    const auto second = UIImage::imageNamed("share_icon9");
    const auto other = UIImage::imageNamed("tab__hore_bg");
    setLogSink(previous);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(other);
    // The repeated name is logged once and each other missing name once, giving two lines in the
    // order asked.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("share_icon9"), std::string::npos);
    EXPECT_NE(lines[1].find("tab__hore_bg"), std::string::npos);
}

// Four bytes, most significant first, as PNG writes its lengths and CRCs.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A PNG chunk is the length of its data, its type, the data, and a CRC-32 over type and data,
// which zlib's crc32 computes.
std::string chunk(std::string_view type, std::string_view data) {
    const std::string body = std::string(type) + std::string(data);
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body +
           bigEndian(static_cast<std::uint32_t>(crc));
}

// A black PNG of 1-bit grey, every row present, followed by `extra` zero bytes in its
// compressed data: some kilobytes, whatever size it declares. Without an IDAT it is the
// header alone.
std::string blackPng(std::uint32_t width, std::uint32_t height, std::size_t extra = 0,
                     bool withData = true) {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += chunk("IHDR",
                 bigEndian(width) + bigEndian(height) + std::string("\x01\x00\x00\x00\x00", 5));
    if (withData) {
        // Zero-initialising the stream leaves zalloc, zfree and opaque null, which makes zlib use
        // its default allocator.
        z_stream z{};
        deflateInit(&z, Z_BEST_COMPRESSION);
        std::string compressed;
        std::vector<unsigned char> out(1 << 16);
        const auto feed = [&](std::vector<unsigned char>& in, int flush) {
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(in.size());
            // Output is drained into `compressed` while the buffer comes back full, since a full
            // buffer can mean deflate has more to give.
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, flush);
                compressed.append(reinterpret_cast<const char*>(out.data()),
                                  out.size() - z.avail_out);
            } while (z.avail_out == 0);
        };
        // Each row is a zero filter byte plus (width + 7) / 8 bytes of zero bits, all black; 30000
        // pixels wide gives 3751 bytes a row, which compress to almost nothing.
        std::vector<unsigned char> row(1 + (width + 7) / 8); // filter byte and the bits
        for (std::uint32_t y = 0; y < height; ++y)
            feed(row, Z_NO_FLUSH);
        std::vector<unsigned char> zeros(1 << 16);
        // The extra zeros are fed in pieces of at most 65,536 bytes, with the last piece shrunk to
        // what is left.
        for (std::size_t left = extra; left > 0; left -= std::min(left, zeros.size())) {
            zeros.resize(std::min(left, zeros.size()));
            feed(zeros, Z_NO_FLUSH);
        }
        std::vector<unsigned char> none;
        // Z_FINISH with no further input flushes what deflate holds and closes the stream.
        feed(none, Z_FINISH);
        deflateEnd(&z);
        png += chunk("IDAT", compressed);
    }
    return png + chunk("IEND", "");
}

// The start of a baseline JPEG up to its frame header: what the measuring reads.
std::string jpegHeader(std::uint16_t width, std::uint16_t height) {
    // Start-of-image, then a baseline start-of-frame marker; the next three bytes give the
    // header's length and sample precision, followed by height and width, most significant byte
    // first.
    std::string jpeg = "\xFF\xD8\xFF\xC0";
    jpeg += std::string("\x00\x0B\x08", 3);
    jpeg += {static_cast<char>(height >> 8), static_cast<char>(height),
             static_cast<char>(width >> 8), static_cast<char>(width)};
    jpeg += std::string("\x01\x01\x11\x00\xFF\xD9", 6);
    return jpeg;
}

TEST(UIImageLimitTest, PicturesBeyondThePixelLimitAreRefusedFromTheirHeader) {
    const std::size_t limit = PlatformSettings{}.maxImagePixels;
    EXPECT_EQ(limit, 4096u * 4096u);
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
        std::optional<CGSize> decoded; // none: refused
    };
    // 101 * 100 = 10,100 pixels is over a limit of 10,000 and 100 * 100 is exactly at it. 32768 is
    // one past the longest side allowed. The 16 x 16 picture needs only 16 rows of 3 bytes
    // inflated, whatever follows them.
    const std::vector<Case> cases = {
        // Fully decoded, 30000 x 30000 would take gigabytes.
        {"a complete 30000 x 30000 PNG", blackPng(30000, 30000), limit, std::nullopt},
        {"a 60000 x 60000 PNG header", blackPng(60000, 60000, 0, false), limit, std::nullopt},
        {"a 40000 x 40000 JPEG header", jpegHeader(40000, 40000), limit, std::nullopt},
        {"one pixel over the limit", blackPng(101, 100), 100 * 100, std::nullopt},
        {"at the limit", blackPng(100, 100), 100 * 100, CGSizeMake(100, 100)},
        {"a side longer than drawing takes", blackPng(32768, 1), limit, std::nullopt},
        {"the longest side drawing takes", blackPng(32767, 1), limit, CGSizeMake(32767, 1)},
        // The declared size is small, the compressed data is not: only the rows are inflated.
        {"data inflating far beyond its size", blackPng(16, 16, 64 << 20), limit,
         CGSizeMake(16, 16)},
        {"a few stray bytes after the rows", blackPng(16, 16, 1000), limit, CGSizeMake(16, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every input stays under 200 KiB, so a refusal can only come from the size the file
        // declares.
        EXPECT_LT(c.bytes.size(), 200u << 10) << "small on the wire";
        const auto image = UIImage::imageWithData(c.bytes, c.limit);
        ASSERT_EQ(image != nullptr, c.decoded.has_value());
        if (image) {
            EXPECT_EQ(image->size(), *c.decoded);
        }
    }
}

TEST_F(UIImageTest, TheLimitIsASettingOfTheMainThreadAndACallerCanGiveItsOwn) {
    const std::string bytes = bytesOf("icon.png"); // 3 x 2
    // The icon is 3 x 2 = 6 pixels: a limit of 6 accepts it, while 5 refuses it and so does 0.
    EXPECT_TRUE(UIImage::imageWithData(bytes, 6));
    EXPECT_FALSE(UIImage::imageWithData(bytes, 5));
    EXPECT_FALSE(UIImage::imageWithData(bytes, 0));

    ScopedSettings settings;
    // Without an explicit limit, both imageWithData and imageWithContentsOfFile use maxImagePixels
    // from the settings.
    settings.changePlatform([](auto& s) { s.maxImagePixels = 5; });
    const auto refused = UIImage::imageWithData(bytes);
    const auto refusedFile = UIImage::imageWithContentsOfFile((folder_ / "icon.png").string());
    settings.changePlatform([](auto& s) { s.maxImagePixels = 6; });
    const auto decoded = UIImage::imageWithData(bytes);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refusedFile);
    EXPECT_TRUE(decoded);
}

TEST_F(UIImageTest, ABackgroundDecodeAnswersOnTheMainThreadThroughTheRunLoop) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
        bool decoded;
    };
    const std::vector<Case> cases = {
        {"a picture", bytesOf("icon.png"), 6, true},
        {"a picture beyond the limit", bytesOf("icon.png"), 5, false},
        {"no picture", "not a picture", 6, false},
    };
    ScopedSettings settings;
    const std::size_t saved = platformSettings().maxImagePixels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the limit just for its own call, and it is set back right after that call
        // returns.
        settings.changePlatform([&c](auto& s) { s.maxImagePixels = c.limit; });
        bool done = false;
        bool onMainThread = false;
        std::shared_ptr<UIImage> got;
        UIImage::imageWithDataInBackground(c.bytes, [&](std::shared_ptr<UIImage> image) {
            done = true;
            onMainThread = RunLoop::main().isMainThread();
            got = std::move(image);
        });
        // Read when the call was made.
        settings.changePlatform([saved](auto& s) { s.maxImagePixels = saved; });
        // The callback arrives only through the main run loop, which does not run until runUntil.
        EXPECT_FALSE(done) << "never before the call returns";
        // Runs the main loop until the callback has set `done`, giving up after the bound of 10
        // passed to runUntil.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
        EXPECT_TRUE(onMainThread);
        ASSERT_EQ(got != nullptr, c.decoded);
        if (got) {
            // The background result must equal a plain decode of the same bytes, made here once
            // the limit is back to its saved value.
            EXPECT_EQ(got->pixels(), UIImage::imageWithData(c.bytes)->pixels());
        }
    }
}

TEST_F(UIImageTest, TheDefaultFolderIsTheRepositorysResources) {
    // SetUp saved the folder in use before replacing it, which is the default unless another test
    // left one set.
    EXPECT_EQ(std::filesystem::path(previousFolder_),
              std::filesystem::path(TOVIRA_SOURCE_DIR) / "resources");
}

} // namespace
