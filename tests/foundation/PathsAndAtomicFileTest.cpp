/*
 * Tests the XDG folder lookups in paths and the atomic file helpers writeFileAtomically,
 * readWholeFile and removeInterruptedSaves, each inside a temporary HOME and XDG tree set through
 * ScopedEnvironment. The path tests check which variable is used, the fallback under HOME and that
 * the created folders end up 0700. The atomic-file tests cut writes short in forked children,
 * using a small file size limit or SIGKILL. They then check that the target holds either the old
 * or the new content, and that no temporary is left, or that a leftover one is owner-only and
 * removed by the next open.
 */
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// HOME and the XDG folders point into a fresh temporary folder for the test's length.
class TempHomeTest : public ::testing::Test {
protected:
    // Each variable points to a separate subfolder of root_ that does not exist yet, so the tests
    // see exactly what the lookups create.
    void SetUp() override {
        environment_.set("HOME", root_ / "home");
        environment_.set("XDG_CONFIG_HOME", root_ / "config");
        environment_.set("XDG_DATA_HOME", root_ / "data");
        environment_.set("XDG_CACHE_HOME", root_ / "cache");
    }

    testsupport::TemporaryFolder folder_{"tovira-paths"};
    // A reference into folder_, which is declared first and therefore built first.
    const fs::path& root_ = folder_.path();
    // Declared last so it is destroyed first, restoring the environment before folder_ is removed.
    testsupport::ScopedEnvironment environment_;
};

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

void writePlain(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// --- Paths

struct FolderCase {
    const char* variable;
    // The relative path used under HOME when the variable cannot be used.
    const char* underHome;
    std::function<fs::path()> folder;
};

// A function-local static, so the std::function values are built once, on first use.
const std::vector<FolderCase>& folderCases() {
    static const std::vector<FolderCase> cases{
        {"XDG_CONFIG_HOME", ".config", paths::configDir},
        {"XDG_DATA_HOME", ".local/share", paths::dataDir},
        {"XDG_CACHE_HOME", ".cache", paths::cacheDir},
    };
    return cases;
}

using PathsTest = TempHomeTest;

// The variable points two levels below a folder that does not exist, so both the base and the
// app's folder must be created, each as 0700.
TEST_F(PathsTest, FolderUnderTheXdgVariableIsCreatedOwnerOnlyWithItsParents) {
    for (const auto& c : folderCases()) {
        SCOPED_TRACE(c.variable);
        const fs::path base = root_ / c.variable / "nested";
        setenv(c.variable, base.c_str(), 1);
        EXPECT_EQ(c.folder(), base / "tovira");
        EXPECT_TRUE(fs::is_directory(base / "tovira"));
        EXPECT_EQ(modeOf(base / "tovira"), 0700u);
        EXPECT_EQ(modeOf(base), 0700u);
    }
}

TEST_F(PathsTest, UnsetEmptyOrRelativeVariableFallsBackToHome) {
    for (const auto& c : folderCases()) {
        // A null entry means the variable is unset; empty and relative values must behave the same
        // way.
        for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
            SCOPED_TRACE(std::string(c.variable) + "=" + (value ? value : "(unset)"));
            if (value)
                setenv(c.variable, value, 1);
            else
                unsetenv(c.variable);
            const fs::path expected = root_ / "home" / c.underHome / "tovira";
            EXPECT_EQ(c.folder(), expected);
            EXPECT_TRUE(fs::is_directory(expected));
            EXPECT_EQ(modeOf(expected), 0700u);
        }
    }
}

// Nothing is cached, so changing the variable between calls changes the result.
TEST_F(PathsTest, EnvironmentIsReadAtEveryCall) {
    EXPECT_EQ(paths::configDir(), root_ / "config" / "tovira");
    setenv("XDG_CONFIG_HOME", (root_ / "elsewhere").c_str(), 1);
    EXPECT_EQ(paths::configDir(), root_ / "elsewhere" / "tovira");
}

TEST_F(PathsTest, CreatedFoldersAreOwnerOnlyWhateverTheUmask) {
    // A umask of 0277 clears the owner's write bit and all group and other bits, turning a plain
    // 0700 mkdir into 0500. Finding 0700 shows the mode is set whatever the umask.
    const mode_t previous = ::umask(0277);
    const fs::path folder = paths::dataDir();
    ::umask(previous);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder.parent_path()), 0700u);
}

// --- Atomic files

using AtomicFileTest = TempHomeTest;

// The 0644 case with empty content shows that a mode wider than 0600 is applied and that empty
// content still creates the file.
TEST_F(AtomicFileTest, NewFileGetsTheContentAndExactlyTheModeAskedFor) {
    const struct {
        mode_t mode;
        std::string bytes;
    } cases[] = {
        {0600, "{\"once\":\"once\"}"},
        {0644, ""},
        // Binary and larger than one read buffer.
        {0600, std::string("a\0b", 3) + std::string(200000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const fs::path file = root_ / "file.json";
        // Removed first so each case creates the file anew instead of replacing the previous one.
        fs::remove(file);
        ASSERT_TRUE(writeFileAtomically(file, c.bytes, c.mode));
        EXPECT_EQ(modeOf(file), c.mode);
        EXPECT_EQ(readWholeFile(file), c.bytes);
        // Exactly one name is left, so the temporary used during the write was renamed into place.
        EXPECT_EQ(namesIn(root_), std::vector<std::string>{"file.json"}) << "no temp file left";
    }
}

// The new content is shorter, so a write in place without truncation would show leftover bytes.
// The old 0644 mode must not carry over either.
TEST_F(AtomicFileTest, ReplacesTheOldFileAndItsMode) {
    const fs::path file = root_ / "file.json";
    writePlain(file, "old content that is longer than the new one");
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(writeFileAtomically(file, "new", 0600));
    EXPECT_EQ(readWholeFile(file), "new");
    EXPECT_EQ(modeOf(file), 0600u);
}

// Three unusable targets: a parent that is a file, a missing parent, and a target that is a
// folder, which must not be replaced.
TEST_F(AtomicFileTest, FailsWithoutHarmWhenTheFolderOrTargetIsUnusable) {
    writePlain(root_ / "plain", "i am a file");
    fs::create_directory(root_ / "dir");
    writePlain(root_ / "dir" / "inside", "kept");

    EXPECT_FALSE(writeFileAtomically(root_ / "plain" / "file.json", "x", 0600));
    EXPECT_FALSE(writeFileAtomically(root_ / "missing" / "file.json", "x", 0600));
    EXPECT_FALSE(writeFileAtomically(root_ / "dir", "x", 0600));

    EXPECT_EQ(readWholeFile(root_ / "plain"), "i am a file");
    EXPECT_EQ(readWholeFile(root_ / "dir" / "inside"), "kept");
    auto names = namesIn(root_);
    std::sort(names.begin(), names.end());
    // Sorted because directory order is unspecified.
    EXPECT_EQ(names, (std::vector<std::string>{"dir", "plain"})) << "no temp file left";
}

TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileIntact) {
    const fs::path file = root_ / "file.json";
    writePlain(file, "old");
    // A child whose file size limit is too small for the new content: its write fails
    // halfway, as on a full disk.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // 1000 bytes is below the 5000 being written, so the write stops partway. SIGXFSZ is
        // ignored, so the write fails with an error instead of killing the child.
        limit.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(writeFileAtomically(file, std::string(5000, 'n'), 0600) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 0 means writeFileAtomically returned false.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have reported failure";
    EXPECT_EQ(readWholeFile(file), "old");
    EXPECT_EQ(namesIn(root_), std::vector<std::string>{"file.json"}) << "no temp file left";
}

// Each of 20 rounds kills a child that keeps writing two 300000-byte contents in turn. The child
// first completes round+1 writes, so the kills land at varied points.
TEST_F(AtomicFileTest, ProcessKilledWhileWritingLeavesTheOldOrTheNewContent) {
    const fs::path file = root_ / "file.json";
    const std::string first(300000, 'a');
    const std::string second(300000, 'b');
    ASSERT_TRUE(writeFileAtomically(file, first, 0600));
    for (int round = 0; round < 20; ++round) {
        // The pipe tells the parent that the child has finished at least round+1 writes.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (long n = 0;; ++n) {
                writeFileAtomically(file, n % 2 ? first : second, 0600);
                if (n == round)
                    (void)!::write(ready[1], "r", 1);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child signals. got is checked only after the child is killed and
        // reaped, so a failed check never leaves it running.
        const auto got = ::read(ready[0], &byte, 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ASSERT_EQ(got, 1);

        const auto content = readWholeFile(file);
        ASSERT_TRUE(content.has_value());
        EXPECT_TRUE(*content == first || *content == second)
            << "round " << round << ": " << content->size() << " bytes";
    }
}

// Without SIGXFSZ ignored, going past the 1000-byte limit kills the child in the middle of its
// write and leaves its temporary behind.
TEST_F(AtomicFileTest, ASaveCutShortLeavesAnOwnerOnlyTemporaryThatTheNextOpenRemoves) {
    const fs::path file = root_ / "file.json";
    writePlain(file, "old");
    // The file size limit kills the child halfway through its write (SIGXFSZ), as the end
    // of the process would; the content is meant to be readable by all once in place.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        writeFileAtomically(file, std::string(5000, 's'), 0644);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms the child was killed by the signal rather than reaching _exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left;
    for (const auto& name : namesIn(root_))
        if (name != "file.json")
            left.push_back(name);
    ASSERT_EQ(left.size(), 1u);
    // 0644 was asked for, yet the leftover has no group or other bits, so the wider final mode is
    // not applied while the content is incomplete.
    EXPECT_EQ(modeOf(root_ / left[0]) & 077, 0u) << "readable by others: " << left[0];

    // Files that only look alike are not ours to remove.
    const std::vector<std::string> kept = {"file.json", ".file.json.bak", ".file.json.ABCDEFG",
                                           ".other.json.ABCDEF", "file.json.ABCDEF"};
    for (const auto& name : kept)
        if (name != "file.json")
            writePlain(root_ / name, "x");
    // Planted by hand to show that removal goes by name, whatever the content; the child's own
    // leftover is removed as well.
    writePlain(root_ / ".file.json.Zx81Qa", "planted");
    removeInterruptedSaves(file);
    auto names = namesIn(root_);
    std::sort(names.begin(), names.end());
    auto expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(readWholeFile(file), "old");
}

// A folder gives nothing instead of an empty string.
TEST_F(AtomicFileTest, ReadingAMissingFileOrAFolderGivesNothing) {
    EXPECT_EQ(readWholeFile(root_ / "missing"), std::nullopt);
    EXPECT_EQ(readWholeFile(root_), std::nullopt);
}

} // namespace
} // namespace platform
