#include "platform/graphics/UIImage.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A resource folder of its own with a PNG and a JPEG written here, 3 x 2 pixels.
class UIImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(TOVIRA_BINARY_DIR) / "test-resources" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        previousFolder_ = UIImage::resourceDirectory();
        UIImage::setResourceDirectory(folder_.string());
        // Opaque red, half-transparent white, clear; then three opaque greys.
        const unsigned char rgba[] = {255, 0,   0,   255, 255, 255, 255, 128, 0,   0,   0,   0,
                                      128, 128, 128, 255, 128, 128, 128, 255, 128, 128, 128, 255};
        stbi_write_png((folder_ / "icon.png").c_str(), 3, 2, 4, rgba, 3 * 4);
        const unsigned char rgb[] = {200, 200, 200, 200, 200, 200, 200, 200, 200,
                                     200, 200, 200, 200, 200, 200, 200, 200, 200};
        stbi_write_jpg((folder_ / "photo.jpg").c_str(), 3, 2, 3, rgb, 95);
    }
    void TearDown() override { UIImage::setResourceDirectory(previousFolder_); }

    std::string bytesOf(const std::string& file) {
        std::ifstream in(folder_ / file, std::ios::binary);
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
    EXPECT_NEAR(static_cast<int>((image->pixels()[0] >> 8) & 0xFF), 200, 4);
}

TEST_F(UIImageTest, BytesThatAreNoPictureGiveNoImage) {
    EXPECT_FALSE(UIImage::imageWithData(std::string_view("not a picture")));
    EXPECT_FALSE(UIImage::imageWithData(std::string_view()));
    EXPECT_FALSE(UIImage::imageWithData(bytesOf("icon.png").substr(0, 20)));
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((folder_ / "absent.png").string()));
}

TEST_F(UIImageTest, NamedImagesTryTheNameThenPngThenJpg) {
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
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("share_icon9"), std::string::npos);
    EXPECT_NE(lines[1].find("tab__hore_bg"), std::string::npos);
}

TEST_F(UIImageTest, TheDefaultFolderIsTheRepositorysResources) {
    EXPECT_EQ(std::filesystem::path(previousFolder_),
              std::filesystem::path(TOVIRA_SOURCE_DIR) / "resources");
}

} // namespace
