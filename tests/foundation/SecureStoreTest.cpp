/*
 * Tests for the shared secure store, which keeps string items in a JSON file in a secure subfolder
 * of the data folder. XdgFolderTest points the data variable into a fresh temporary folder and
 * collects log lines in log_, so each test starts with no file and can check what was logged.
 * useDataHome repoints the folder mid-test, and the store then reads the file found there. The
 * tests cover file and folder modes, damaged, foreign and leftover files, and failures that keep
 * the old value and log the item name but never the value.
 */
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include "XdgFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Points the data folder into a fresh temporary folder and records the log.
class SecureStoreTest : public XdgFolderTest {
protected:
    SecureStoreTest() : XdgFolderTest("XDG_DATA_HOME", "data") {}

    void useDataHome(const fs::path& folder) { pointTo(folder); }
    // Both paths are computed from paths::dataDir() on each call, so they follow useDataHome.
    static fs::path folder() { return paths::dataDir() / "secure"; }
    static fs::path file() { return folder() / "store.json"; }
    static SecureStore& store() { return SecureStore::shared(); }
    // Plain substring search over every recorded log line.
    bool logMentions(const std::string& text) const {
        for (const auto& line : log_) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

// Only the permission bits; 0 when stat fails, which matches none of the expected modes.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

TEST_F(SecureStoreTest, StoresReplacesAndRemovesItemsInAnOwnerOnlyFile) {
    EXPECT_EQ(store().stringForItem("miMa"), std::nullopt);
    ASSERT_TRUE(store().setString("miMa", "first secret"));
    // An empty string is a stored value, unlike a missing item, which reads as nullopt.
    ASSERT_TRUE(store().setString("miMa", ""));
    EXPECT_EQ(store().stringForItem("miMa"), "");
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);

    ASSERT_TRUE(store().setString("other", "pa&ss=word 密码"));
    EXPECT_TRUE(store().removeItem("miMa"));
    EXPECT_EQ(store().stringForItem("miMa"), std::nullopt);
    // Removing an item that was never stored still reports success.
    EXPECT_TRUE(store().removeItem("never stored"));
    // Nothing above, the failed lookups included, writes to the log.
    EXPECT_TRUE(log_.empty());

    // A later run (here: the same folder after another one) reads what was stored.
    useDataHome(root_ / "elsewhere");
    // The value is found only under the data folder it was written to.
    EXPECT_EQ(store().stringForItem("other"), std::nullopt);
    useDataHome(root_ / "data");
    EXPECT_EQ(store().stringForItem("other"), "pa&ss=word 密码");
    EXPECT_EQ(store().stringForItem("miMa"), std::nullopt);
}

TEST_F(SecureStoreTest, EveryWritePutsTheModesRight) {
    fs::create_directories(folder());
    std::ofstream(file()) << R"({"miMa": "kept"})";
    ::chmod(folder().c_str(), 0755);
    ::chmod(file().c_str(), 0644);

    ASSERT_TRUE(store().setString("other", "x"));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
    // Writing another item keeps the items already in the file.
    EXPECT_EQ(store().stringForItem("miMa"), "kept");
}

TEST_F(SecureStoreTest, DamagedFileReadsAsEmptyWithoutLoggingItsContent) {
    // Each file is broken differently: an unterminated string, bare text, a top-level array, a
    // leading 0xff byte, an empty file, and nesting 100000 levels deep.
    const std::string damaged[] = {
        R"({"miMa": "hunter2)",
        "hunter2",
        R"(["hunter2"])",
        "\xffhunter2",
        "",
        R"({"miMa": "hunter2", "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    int n = 0;
    for (const auto& content : damaged) {
        SCOPED_TRACE(content);
        // A folder per case, so no case reads a file left by an earlier one.
        useDataHome(root_ / ("damaged" + std::to_string(n++)));
        fs::create_directories(folder());
        std::ofstream(file(), std::ios::binary) << content;
        log_.clear();

        EXPECT_EQ(store().stringForItem("miMa"), std::nullopt);
        // Exactly one log line per damaged file, holding none of its content.
        EXPECT_EQ(log_.size(), 1u);
        EXPECT_FALSE(logMentions("hunter2"));

        // A write over the damaged file must leave one that reads back.
        ASSERT_TRUE(store().setString("miMa", "new"));
        EXPECT_EQ(store().stringForItem("miMa"), "new");
    }
}

TEST_F(SecureStoreTest, OpeningRemovesTheCopyAnInterruptedSaveLeftBehind) {
    useDataHome(root_ / "later");
    fs::create_directories(folder());
    std::ofstream(file()) << R"({"miMa": "kept"})";
    const fs::path leftover = folder() / ".store.json.Qa81zT";
    // The leftover holds different, truncated data, so reading "kept" shows the real file is used;
    // the leftover must also be deleted with no log line.
    std::ofstream(leftover) << R"({"miMa": "hunter2", "other": "half-wr)";

    EXPECT_EQ(store().stringForItem("miMa"), "kept");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(log_.empty());
}

TEST_F(SecureStoreTest, ValuesOfAnotherKindAreIgnored) {
    fs::create_directories(folder());
    std::ofstream(file()) << R"({"miMa": 12345, "other": "text"})";
    // A number is not read as a string, and the other items in the file still read.
    EXPECT_EQ(store().stringForItem("miMa"), std::nullopt);
    EXPECT_EQ(store().stringForItem("other"), "text");
}

TEST_F(SecureStoreTest, FailedWriteKeepsTheOldValueAndLogsTheItemButNeverTheValue) {
    ASSERT_TRUE(store().setString("miMa", "old secret"));
    // A link in place of the folder could lead the secret anywhere; it is refused.
    const fs::path target = root_ / "link-target";
    fs::create_directories(target);
    // The real folder is moved away so that a directory symlink takes its path.
    fs::rename(folder(), root_ / "moved-away");
    fs::create_directory_symlink(target, folder());

    // The write and the remove both fail, the old value still reads, and nothing lands in the
    // link's target.
    EXPECT_FALSE(store().setString("miMa", "new secret"));
    EXPECT_EQ(store().stringForItem("miMa"), "old secret");
    EXPECT_FALSE(store().removeItem("miMa"));
    EXPECT_EQ(store().stringForItem("miMa"), "old secret");
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_TRUE(logMentions("miMa"));
    EXPECT_FALSE(logMentions("secret"));
}

TEST_F(SecureStoreTest, UnwritableDataFolderRefusesTheValue) {
    // A regular file stands where a parent folder is needed, so the data folder cannot be made.
    std::ofstream(root_ / "blocked") << "a file where a folder should be";
    useDataHome(root_ / "blocked" / "data");
    EXPECT_FALSE(store().setString("miMa", "s3cr3t"));
    EXPECT_EQ(store().stringForItem("miMa"), std::nullopt);
    EXPECT_TRUE(logMentions("miMa"));
    EXPECT_FALSE(logMentions("s3cr3t"));
}

TEST_F(SecureStoreTest, TextThatIsNotUtf8IsRefusedRatherThanAltered) {
    // Bytes that are not valid UTF-8 make setString fail, and nothing is stored.
    EXPECT_FALSE(store().setString("miMa", "ab\xff"));
    EXPECT_EQ(store().stringForItem("miMa"), std::nullopt);
}

} // namespace
} // namespace platform
