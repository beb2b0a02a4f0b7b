/*
 * Tests how the cookie jar prunes, reads, loads, deletes and settles cookies. Helpers build
 * Netscape-format lines the way libcurl writes them and read the name field back out, so each case
 * compares cookie names only. A table-driven test feeds keptLines with lines, limits and a fixed
 * clock. The fixture sends the log into a vector and writes the cookie file into a temporary
 * folder. It reads back what the jar saved only after waiting for every AtomicFileWriter.
 */
#include "platform/foundation/CookieJar.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A cookie line as libcurl writes it: host-only unless `domain`, path "/", value "v".
std::string cookie(const std::string& host, const std::string& name, long long expires = 0,
                   bool domain = false) {
    // Fields are host, subdomain flag, path, secure flag, expiry, name and value, separated by
    // tabs. For example, cookie("a.example", "x") gives "a.example\tFALSE\t/\tFALSE\t0\tx\tv", and
    // domain = true adds a leading dot and TRUE.
    return (domain ? "." : "") + host + (domain ? "\tTRUE" : "\tFALSE") + "\t/\tFALSE\t" +
           std::to_string(expires) + "\t" + name + "\tv";
}

// Skips five tabs to reach the sixth field. In "a.example\tFALSE\t/\tFALSE\t0\tx\tv" the start
// lands just after "0\t" and the name runs to the next tab, giving "x". A "#HttpOnly_" prefix sits
// in the host field, so it does not shift the count.
std::string nameOf(const std::string& line) {
    std::size_t start = 0;
    for (int field = 0; field < 5; ++field)
        start = line.find('\t', start) + 1;
    return line.substr(start, line.find('\t', start) - start);
}

std::vector<std::string> namesOf(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const auto& line : lines)
        names.push_back(nameOf(line));
    return names;
}

// prefix<from>, ..., prefix<to - 1>.
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i < to; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

// `count` cookies of `host` named prefix0, prefix1, ... in that order.
std::vector<std::string> flood(const std::string& host, const std::string& prefix, int count) {
    std::vector<std::string> lines;
    for (const auto& name : numbered(prefix, 0, count))
        lines.push_back(cookie(host, name));
    return lines;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Concatenates the parts in the order given, so the expected names keep the order of the input
// lines.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(CookieJarLimits, KeepsTheNewestOfEachHostAndAnEvenShareOfAFullJar) {
    // A fixed clock keeps the expiry case independent of the real time: "gone" expired one second
    // earlier and "later" expires 100 seconds later.
    const std::time_t now = 1'800'000'000;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // The first value caps each host and the second caps the whole jar. {3, 10} trims
        // a.example to three cookies, while {10, 4} trims the jar to four.
        CookieLimits limits;
        std::vector<std::string> kept; // names
    } cases[] = {
        {"within the limits",
         {cookie("a.example", "a0"), cookie("b.example", "b0"), cookie("a.example", "a1")},
         {3, 10},
         {"a0", "b0", "a1"}},
        {"a host over its limit keeps its newest",
         {cookie("a.example", "a0"), cookie("a.example", "a1"), cookie("b.example", "b0"),
          cookie("a.example", "a2"), cookie("a.example", "a3"), cookie("a.example", "a4")},
         {3, 10},
         {"b0", "a2", "a3", "a4"}},
        {"a domain cookie and an HttpOnly one count with their host",
         {cookie("a.example", "a0", 0, true), "#HttpOnly_" + cookie("a.example", "a1"),
          cookie("a.example", "a2")},
         {2, 10},
         {"a1", "a2"}},
        {"a full jar takes from the hosts with the most",
         {cookie("a.example", "a0"), cookie("a.example", "a1"), cookie("b.example", "b0"),
          cookie("a.example", "a2"), cookie("c.example", "c0"), cookie("a.example", "a3"),
          cookie("c.example", "c1"), cookie("a.example", "a4")},
         {10, 4},
         {"b0", "a3", "c1", "a4"}},
        {"a lone sign-in cookie outlasts a flood of another host",
         joined({{cookie("127.0.0.1", "session")}, flood("evil.example", "e", 100)}),
         {50, 20},
         joined({{"session"}, numbered("e", 81, 100)})},
        {"the later of equal cookies stands, counted once",
         {cookie("a.example", "x"), cookie("a.example", "y"), cookie("a.example", "x")},
         {2, 10},
         {"y", "x"}},
        {"expired cookies go; session ones and later ones stay",
         {cookie("a.example", "gone", now - 1), cookie("a.example", "session", 0),
          cookie("a.example", "later", now + 100)},
         {3, 10},
         {"session", "later"}},
        {"comments and broken lines go",
         {"# Netscape HTTP Cookie File", "", "a.example\tFALSE\t/", cookie("a.example", "a0")},
         {3, 10},
         {"a0"}},
        {"no room at all", {cookie("a.example", "a0")}, {0, 10}, {}},
    };
    // Survivors stay in file order. In the full-jar case, eight cookies (a:5, b:1, c:2) drop to
    // four: a keeps its newest two, c its newest one and b its only one. In the flood case, the
    // host cap of 50 first leaves e50..e99. The jar cap of 20 then leaves the lone session cookie
    // plus the newest 19, e81..e99.
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(CookieJar::keptLines(c.lines, c.limits, now)), c.kept) << c.what;
}

class CookieJarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Captures log lines so a test can check that a failure was logged; TearDown puts the
        // previous sink back.
        previousSink_ = setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        // Waits for background saves, so none is still writing once the test ends.
        AtomicFileWriter::waitForAll();
        setLogSink(previousSink_);
    }

    void write(const std::vector<std::string>& lines) const {
        std::ofstream out(file());
        for (const auto& line : lines)
            out << line << '\n';
    }
    std::vector<std::string> saved() const {
        // Saves go through AtomicFileWriter, so this waits for them first; otherwise the file read
        // back could be stale.
        AtomicFileWriter::waitForAll();
        std::vector<std::string> lines;
        std::ifstream in(file());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path file() const { return folder_.path() / "cookies"; }

    testsupport::TemporaryFolder folder_{"tovira-cookies"};
    std::vector<std::string> log_;
    LogSink previousSink_;
};

TEST_F(CookieJarTest, AFloodedFileLoadsWithinTheLimitsAndIsSavedSo) {
    const std::vector<std::string> session = {cookie("127.0.0.1", "tovira_session")};
    write(joined({session, flood("evil.example", "e", 20000)}));
    CookieJar cookies(nullptr, [file = file()] { return file; });
    // The file holds 20001 cookies. The host cap of 180 keeps e19820..e19999, and the 181
    // survivors are well under 3000.
    cookies.load({180, 3000});

    const auto expected = joined({{"tovira_session"}, numbered("e", 20000 - 180, 20000)});
    EXPECT_EQ(sorted(namesOf(cookies.lines())), sorted(expected));
    // Loading writes the pruned set back to the file, not just into memory.
    EXPECT_EQ(sorted(namesOf(saved())), sorted(expected));
}

TEST_F(CookieJarTest, OnlyARegularFileIsRead) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file());
        c.make(file());
        log_.clear();
        // Neither a FIFO nor a folder yields any content. load then leaves the jar empty and logs
        // a line, which the assertion below relies on.
        EXPECT_FALSE(CookieJar::readFile(file(), 1 << 20));
        CookieJar cookies(nullptr, [file = file()] { return file; });
        cookies.load({});
        EXPECT_TRUE(cookies.lines().empty());
        ASSERT_FALSE(log_.empty());
    }
}

TEST_F(CookieJarTest, ALongFileIsReadUpToItsLastWholeLineWithinTheBound) {
    write({"abc", "defgh", "ijk"});
    // The bound is in bytes and the text is cut at the last newline inside it. "abc\ndefgh\n" is
    // exactly 10 bytes. A bound of 8 falls inside "defgh", leaving "abc\n". A bound of 2 falls
    // inside the first line and gives an empty string, unlike a missing file, which gives no value
    // at all.
    EXPECT_EQ(CookieJar::readFile(file(), 100), "abc\ndefgh\nijk\n");
    EXPECT_EQ(CookieJar::readFile(file(), 10), "abc\ndefgh\n");
    EXPECT_EQ(CookieJar::readFile(file(), 8), "abc\n");
    EXPECT_EQ(CookieJar::readFile(file(), 2), "");
    EXPECT_FALSE(CookieJar::readFile(folder_.path() / "missing", 100));
}

TEST_F(CookieJarTest, DeletingBeforeTheLoadDoesNotWaitAndLeavesJarAndFileEmpty) {
    write({cookie("127.0.0.1", "tovira_session"), cookie("a.example", "a0")});
    CookieJar cookies(nullptr, [file = file()] { return file; });
    cookies.deleteAll(); // the load has not begun: a call that waited for it would not return
    cookies.load({});
    EXPECT_TRUE(cookies.lines().empty());
    // Deleting empties the file on disk as well as the jar.
    EXPECT_TRUE(saved().empty());
}

TEST_F(CookieJarTest, SettlingDropsWhatIsBeyondTheLimitsAndSaves) {
    write(joined({{cookie("127.0.0.1", "tovira_session")}, flood("a.example", "a", 10)}));
    CookieJar cookies(nullptr, [file = file()] { return file; });
    cookies.load({});
    EXPECT_EQ(cookies.lines().size(), 11u);

    // a.example has ten cookies, so the cap of four keeps its newest, a6..a9. The session cookie
    // is the only one of its host and stays.
    cookies.settle({4, 10});
    const auto expected = sorted({"tovira_session", "a6", "a7", "a8", "a9"});
    EXPECT_EQ(sorted(namesOf(cookies.lines())), expected);
    EXPECT_EQ(sorted(namesOf(saved())), expected);
}

} // namespace
} // namespace platform
