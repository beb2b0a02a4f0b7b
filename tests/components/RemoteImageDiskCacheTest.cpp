/*
 * Tests the disk image cache inside a temporary folder that is set as XDG_CACHE_HOME. An entry is
 * a file named by the SHA-256 hex digest of its address. The first read removes cut-short saves of
 * entries, entries unused for longer than imageDiskCacheDays, and entries longer than the file
 * limit, while it leaves other files and a fifo alone. A store that takes the folder past its byte
 * bound removes the least recently used entries until half the bound is left, and a store longer
 * than the per-file limit is refused. Last-use times are planted with utimensat.
 */
#include "platform/components/RemoteImageCache.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Paths.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A 2 x 2 PNG followed by zeros up to `length` bytes; it still decodes.
std::string pictureOf(std::size_t length) {
    std::string bytes = testsupport::pngOf(2, 2);
    bytes.resize(std::max(length, bytes.size()), '\0');
    return bytes;
}

std::string entryOf(const std::string& url) {
    // The file name the cache uses for an address.
    return digestHex(DigestAlgorithm::sha256, url);
}

// The disk cache in a fresh temporary folder.
class RemoteImageDiskCacheTest : public ::testing::Test {
protected:
    // Points diskCacheDirectory() into this test's own temporary folder.
    void SetUp() override { environment_.set("XDG_CACHE_HOME", folder_.path()); }

    static fs::path folder() { return RemoteImageCache::diskCacheDirectory(); }
    static void lastUsed(const fs::path& file, std::time_t secondsAgo) {
        // Sets both the access time and the modification time, so "last used" means the same thing
        // whichever of the two the cache reads.
        const timespec when{std::time(nullptr) - secondsAgo, 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
    }
    static std::shared_ptr<UIImage> readBack(const std::string& url) {
        // Passes the current pixel and file-length limits, as the cache itself would.
        return RemoteImageCache::imageFromDiskFile(RemoteImageCache::diskCachePath(url),
                                                   platformSettings().maxImagePixels,
                                                   RemoteImageCache::maxDiskFileBytes());
    }

    testsupport::TemporaryFolder folder_{"tovira-disk"};
    testsupport::ScopedEnvironment environment_;
    ScopedSettings settings_;
};

TEST_F(RemoteImageDiskCacheTest, TheFirstLookRemovesSavesCutShortAndFilesBeyondTheBounds) {
    const std::time_t day = 24 * 60 * 60;
    const std::time_t keptFor = static_cast<std::time_t>(platformSettings().imageDiskCacheDays);
    struct Planted {
        const char* why;
        std::string name;
        std::size_t length;
        std::time_t usedAgo;
        bool kept;
    };
    // Each planted file comes with its expected fate. A name made of a dot, an entry name and a
    // suffix has the shape of a save that was cut short, and such files go even when they were
    // used just now.
    const std::vector<Planted> planted = {
        {"an entry", entryOf("http://a/1.png"), 100, day, true},
        {"its save cut short", "." + entryOf("http://a/1.png") + ".Zx81Qa", 6000, 0, false},
        {"a save of another cut short", "." + entryOf("http://a/2.png") + ".AbC123", 6000, 0,
         false},
        {"an entry unused too long", entryOf("http://a/3.png"), 100, (keptFor + 1) * day, false},
        {"an entry unused a little less", entryOf("http://a/4.png"), 100, (keptFor - 1) * day,
         true},
        // Sparse: it takes no room on the disk.
        {"an entry longer than a file may be", entryOf("http://a/5.png"),
         platformSettings().imageDiskFileBytes + 1, 0, false},
        {"a file that is not ours", "notes.txt", 10, 0, true},
        {"a save of a file that is not ours", ".notes.txt.ABCDEF", 10, 0, true},
    };
    fs::create_directories(folder());
    for (const Planted& p : planted) {
        const fs::path file = folder() / p.name;
        // At most 4096 bytes are really written; resize_file then sets the planted length exactly.
        std::ofstream(file, std::ios::binary) << pictureOf(std::min<std::size_t>(p.length, 4096));
        fs::resize_file(file, p.length);
        // The time is set after resize_file because changing a file's length also changes its
        // modification time.
        lastUsed(file, p.usedAgo);
    }
    // Neither read nor waited on.
    const fs::path fifo = folder() / entryOf("http://a/fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // This first read does the sweep, and it still returns the entry that is kept.
    EXPECT_TRUE(readBack("http://a/1.png"));
    EXPECT_FALSE(readBack("http://a/fifo.png"));

    for (const Planted& p : planted)
        EXPECT_EQ(fs::exists(folder() / p.name), p.kept) << p.why;
    // The fifo is left in place.
    EXPECT_TRUE(fs::exists(fs::symlink_status(fifo)));
}

TEST_F(RemoteImageDiskCacheTest, StoresBeyondTheBoundRemoveTheLeastRecentlyUsed) {
    // The folder is bounded at 1000 bytes and each file at 400.
    settings_.changePlatform([](auto& s) {
        s.imageDiskCacheBytes = 1000;
        s.imageDiskFileBytes = 400;
    });
    const std::vector<std::pair<std::string, std::size_t>> stored = {
        {"http://a/oldest-but-read.png", 200},
        {"http://a/older.png", 300},
        {"http://a/old.png", 300}};
    // The three entries are last used 3, 2 and 1 hours ago, in that order.
    std::time_t ago = 3 * 60 * 60;
    for (const auto& [url, length] : stored) {
        ASSERT_TRUE(RemoteImageCache::storeDataOnDisk(url, pictureOf(length)));
        lastUsed(RemoteImageCache::diskCachePath(url), ago);
        ago -= 60 * 60;
    }
    // The read makes the oldest entry the most recently used one.
    ASSERT_TRUE(readBack("http://a/oldest-but-read.png")); // a read is a use

    // 1100 bytes: over the bound, the least recently used go until half of it is left.
    ASSERT_TRUE(RemoteImageCache::storeDataOnDisk("http://a/new.png", pictureOf(300)));
    // Trace of the bound: 200 + 300 + 300 + 300 = 1100 bytes. Removing older (300) leaves 800 and
    // removing old (300) leaves 500, which is half the bound, so the entry just read and the new
    // one stay.
    const auto kept = [](const char* url) {
        return fs::exists(RemoteImageCache::diskCachePath(url));
    };
    EXPECT_TRUE(kept("http://a/oldest-but-read.png"));
    EXPECT_FALSE(kept("http://a/older.png"));
    EXPECT_FALSE(kept("http://a/old.png"));
    EXPECT_TRUE(kept("http://a/new.png"));

    // 401 bytes is over the 400-byte limit, so the store fails and no file appears; exactly 400
    // bytes is accepted.
    EXPECT_FALSE(RemoteImageCache::storeDataOnDisk("http://a/long.png", pictureOf(401)));
    EXPECT_FALSE(kept("http://a/long.png"));
    EXPECT_TRUE(RemoteImageCache::storeDataOnDisk("http://a/long.png", pictureOf(400)));
    EXPECT_TRUE(kept("http://a/long.png"));
}

} // namespace
} // namespace platform
