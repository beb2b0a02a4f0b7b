/*
 * Tests the persistent key-value store returned by NSUserDefaults::standardUserDefaults, with the
 * config folder pointed into a temporary tree. Values are set and read in memory at once.
 * synchronize pushes the pending save to disk and reports whether it landed. The tests then read
 * the JSON file directly to check its content, its modes and that no temporary file remains.
 * Calling useConfigHome makes the shared instance read from the new folder, which shows what a
 * fresh run would see, and log_ is checked for the expected number of log lines.
 */
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PlatformSettings.h"

#include "XdgFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Points the config folder into a fresh temporary folder and records the log.
class NSUserDefaultsTest : public XdgFolderTest {
protected:
    // file() below relies on the subfolder passed here being "config" under root_.
    NSUserDefaultsTest() : XdgFolderTest("XDG_CONFIG_HOME", "config") {}
    // Saves still on their way would land in (or log about) a folder already removed.
    void TearDown() override {
        AtomicFileWriter::waitForAll();
        XdgFolderTest::TearDown();
    }

    void useConfigHome(const fs::path& folder) { pointTo(folder); }
    // Built by hand rather than through paths::configDir, so calling it never creates folders.
    fs::path file() const { return root_ / "config" / "tovira" / "defaults.json"; }
    nlohmann::json fileContent() const {
        std::ifstream in(file());
        // With exceptions off, a missing or damaged file gives a discarded value instead of
        // throwing, so comparing it with an expected object fails the check without aborting the
        // test.
        return nlohmann::json::parse(in, nullptr, false);
    }
    static NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }
};

// Keeps the setuid, setgid and sticky bits as well as the permissions, and returns 0 when stat
// fails, so a missing path never matches an expected mode.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The order follows directory_iterator and is unspecified, so callers compare the result only with
// a single expected name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// setObject takes the value first and the key second. Setting nullptr removes the key just as
// removeObjectForKey does, and an empty string is stored as an empty string.
TEST_F(NSUserDefaultsTest, ValuesGoToAnOwnerOnlyFileAtEveryChange) {
    defaults().setObject("once", "once");
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(fileContent(), (nlohmann::json{{"once", "once"}}));
    defaults().setObject("", "youXiang");
    defaults().setObject({{"w", 320}}, "frame");
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(fileContent(),
              (nlohmann::json{{"once", "once"}, {"youXiang", ""}, {"frame", {{"w", 320}}}}));
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(file().parent_path()), 0700u);

    defaults().removeObjectForKey("frame");
    defaults().setObject(nullptr, "once");
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(fileContent(), (nlohmann::json{{"youXiang", ""}}));
    // After three saves only the final file remains, so every temporary written along the way was
    // renamed or removed.
    EXPECT_EQ(namesIn(file().parent_path()), std::vector<std::string>{"defaults.json"});
}

// Runs 3001 quick changes to check that reads never wait for the disk, and that saves running
// meanwhile never move the file backward or leave it half-written.
TEST_F(NSUserDefaultsTest, ABurstOfChangesReadsBackAtOnceAndEndsOnDiskWithTheLastValue) {
    constexpr int kLast = 3000;
    int seenOnDisk = -1;
    for (int i = 0; i <= kLast; ++i) {
        defaults().setObject(i, "count");
        // The newest value must read back at once, whether or not any save has run yet.
        ASSERT_EQ(defaults().objectForKey("count"), nlohmann::json(i));
        // While the burst is being written, the file only ever moves forward.
        if (i % 100 == 0 && fs::exists(file())) {
            const auto onDisk = fileContent();
            ASSERT_TRUE(onDisk.is_object()) << "a reader never sees a half-written file";
            // A file that does not hold the key yet reads as -1, which never falls below the
            // starting seenOnDisk.
            const int value = onDisk.value("count", -1);
            EXPECT_GE(value, seenOnDisk);
            seenOnDisk = value;
        }
    }
    // A key set and then removed before synchronize must leave no trace in the final file.
    defaults().setObject("once", "once");
    defaults().removeObjectForKey("once");

    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(fileContent(), (nlohmann::json{{"count", kLast}}));
    EXPECT_EQ(namesIn(file().parent_path()), std::vector<std::string>{"defaults.json"});
    // No save during the burst may have logged a failure.
    EXPECT_TRUE(log_.empty());
}

TEST_F(NSUserDefaultsTest, ValuesSetJustBeforeTheProcessExitsAreOnDiskAtTheNextStart) {
    // The child is a fresh run of this program, without the threads of earlier tests that
    // a forked copy would miss at exit; it is told this run's folder through the
    // environment (its own fixture made another one).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const kFolder = "TOVIRA_TEST_EXIT_FOLDER";
    ::setenv(kFolder, (root_ / "child").c_str(), 0);
    // Read back from the environment so the parent uses exactly the path the child uses.
    const fs::path folder = std::getenv(kFolder);
    // Inside the child, the root_ of the child's own fixture is removed before the switch to the
    // shared folder. The 202 quick changes make it likely that a save is still pending at exit.
    EXPECT_EXIT(
        {
            std::error_code ignored;
            fs::remove_all(root_, ignored);
            useConfigHome(folder);
            for (int i = 0; i <= 200; ++i)
                defaults().setObject(i, "count");
            defaults().setObject("once", "once");
            std::exit(0); // no synchronize: the exit handler writes what is pending
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(kFolder);

    // The parent reads the folder the child wrote, as the next start of the program would.
    useConfigHome(folder);
    EXPECT_EQ(defaults().objectForKey("count"), nlohmann::json(200));
    EXPECT_EQ(defaults().stringForKey("once"), "once");
    // No temporary from the child's interrupted saves may remain.
    EXPECT_EQ(namesIn(paths::configDir()), std::vector<std::string>{"defaults.json"});
}

// stringForKey gives nullopt both for a missing key and for a value that is not a string, and an
// empty string for an empty one.
TEST_F(NSUserDefaultsTest, ReadsBackAbsentEmptyAndNonTextValues) {
    defaults().setObject("", "youXiang");
    defaults().setObject(3, "count");

    EXPECT_EQ(defaults().objectForKey("once"), std::nullopt);
    EXPECT_EQ(defaults().stringForKey("once"), std::nullopt);
    EXPECT_EQ(defaults().stringForKey("youXiang"), "");
    EXPECT_EQ(defaults().objectForKey("count"), nlohmann::json(3));
    EXPECT_EQ(defaults().stringForKey("count"), std::nullopt);
}

// Values do not cross between folders. The second folder starts empty and its value does not
// appear in the first, while the first folder's value, never explicitly synchronized, is readable
// again on return.
TEST_F(NSUserDefaultsTest, AnotherFolderIsReadAfreshAndTheFirstOneKeepsItsValues) {
    defaults().setObject("first@example.com", "youXiang");
    useConfigHome(root_ / "other");
    EXPECT_EQ(defaults().objectForKey("youXiang"), std::nullopt);
    defaults().setObject("once", "once");

    useConfigHome(root_ / "config");
    EXPECT_EQ(defaults().stringForKey("youXiang"), "first@example.com");
    EXPECT_EQ(defaults().objectForKey("once"), std::nullopt);
}

TEST_F(NSUserDefaultsTest, ValuesWrittenByAnEarlierRunAreRead) {
    fs::create_directories(file().parent_path());
    // Written directly, as an earlier run would have left the file; reading it must log nothing.
    std::ofstream(file()) << R"({"once": "once", "youXiang": "a@b.c"})";
    EXPECT_EQ(defaults().stringForKey("once"), "once");
    EXPECT_EQ(defaults().stringForKey("youXiang"), "a@b.c");
    EXPECT_TRUE(log_.empty());
}

// Each damaged content goes into a folder of its own, so the store reads each case from scratch.
TEST_F(NSUserDefaultsTest, DamagedFileReadsAsEmptyWithOneLogLineAndIsReplacedByTheNextChange) {
    // Covers an empty file, cut-off JSON, text that is not JSON, valid JSON whose top level is not
    // an object, raw bytes before an object, trailing content and nesting too deep to parse.
    const std::string damaged[] = {
        "",
        R"({"once": "on)",
        "garbage",
        R"(["once"])",
        "\"once\"",
        "\xff\xfe{}",
        "{} {}",
        // Nested far beyond what any reader of the app accepts.
        R"({"once":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    int folder = 0;
    for (const auto& content : damaged) {
        SCOPED_TRACE(content);
        useConfigHome(root_ / ("damaged" + std::to_string(folder++)));
        // Calling paths::configDir creates the folder, so the ofstream below can open the file.
        const fs::path path = paths::configDir() / "defaults.json";
        std::ofstream(path, std::ios::binary) << content;
        // Cleared after the switch so that only the read below is counted.
        log_.clear();

        EXPECT_EQ(defaults().objectForKey("once"), std::nullopt);
        EXPECT_EQ(log_.size(), 1u);

        defaults().setObject("a@b.c", "youXiang");
        // The save replaces the damaged file with just the new value; nothing from the damaged
        // content survives.
        EXPECT_TRUE(defaults().synchronize());
        std::ifstream in(path);
        EXPECT_EQ(nlohmann::json::parse(in, nullptr, false),
                  (nlohmann::json{{"youXiang", "a@b.c"}}));
    }
}

// Wraps a string in depth arrays: depth 0 gives "core" and depth 2 gives [["core"]]. The moves
// keep each step from copying the whole nested value.
nlohmann::json nestedLists(std::size_t depth) {
    nlohmann::json value = "core";
    for (std::size_t i = 0; i < depth; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

// The file's top-level object plus limit-1 arrays reaches the limit exactly, so "deepest" is
// stored. limit arrays would go one past it, so that value is refused with one log line and the
// earlier "frame" stays.
TEST_F(NSUserDefaultsTest, AValueTooDeepToBeReadBackIsRefusedAndTheOldOneKept) {
    const std::size_t limit = platformSettings().maxJsonDepth;
    defaults().setObject("kept", "frame");
    // The file's top-level object is one level of the limit.
    defaults().setObject(nestedLists(limit - 1), "deepest");
    log_.clear();
    for (std::size_t depth : {limit, std::size_t{100000}}) {
        SCOPED_TRACE(depth);
        defaults().setObject(nestedLists(depth), "frame");
        EXPECT_EQ(defaults().stringForKey("frame"), "kept");
        EXPECT_EQ(log_.size(), 1u);
        log_.clear();
    }
    // What was stored reads back in a later run.
    useConfigHome(root_ / "elsewhere");
    EXPECT_EQ(defaults().objectForKey("deepest"), std::nullopt);
    useConfigHome(root_ / "config");
    EXPECT_EQ(defaults().stringForKey("frame"), "kept");
    EXPECT_EQ(defaults().objectForKey("deepest"), nestedLists(limit - 1));
    EXPECT_TRUE(log_.empty());
}

// When the store first reads this folder, only the leftover whose name matches the save's
// temporary-file pattern is removed; the unrelated file stays.
TEST_F(NSUserDefaultsTest, OpeningRemovesWhatAnInterruptedSaveLeftBehind) {
    useConfigHome(root_ / "later");
    const fs::path folder = paths::configDir();
    std::ofstream(folder / "defaults.json") << R"({"once": "once"})";
    std::ofstream(folder / ".defaults.json.k3Jd9Q") << R"({"once": "half-writ)";
    std::ofstream(folder / "notes.txt") << "not ours";

    EXPECT_EQ(defaults().stringForKey("once"), "once");
    EXPECT_FALSE(fs::exists(folder / ".defaults.json.k3Jd9Q"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}

// A plain file stands where a parent folder belongs, so every save fails until it is removed.
// Meanwhile the value stays readable and pending.
TEST_F(NSUserDefaultsTest, UnwritableFolderKeepsTheValueInMemoryUntilSynchronizeSucceeds) {
    std::ofstream(root_ / "blocked") << "a file where a folder should be";
    useConfigHome(root_ / "blocked" / "config");

    defaults().setObject("once", "once");
    EXPECT_EQ(defaults().stringForKey("once"), "once");
    EXPECT_FALSE(defaults().synchronize());
    EXPECT_FALSE(log_.empty());

    // Once the blocking file is gone, the next synchronize creates the folders and writes the
    // value set earlier.
    fs::remove(root_ / "blocked");
    EXPECT_TRUE(defaults().synchronize());
    std::ifstream in(root_ / "blocked" / "config" / "tovira" / "defaults.json");
    EXPECT_EQ(nlohmann::json::parse(in, nullptr, false), (nlohmann::json{{"once", "once"}}));
}

// Bytes that are not valid UTF-8 must neither throw nor stop the file from parsing as an object.
TEST_F(NSUserDefaultsTest, TextThatIsNotUtf8IsStoredWithoutThrowing) {
    EXPECT_NO_THROW(defaults().setObject("ab\xff", "youXiang"));
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_TRUE(fileContent().is_object());
}

} // namespace
} // namespace platform
