#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecureStore.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A FIFO whose writer waits for a reader: one that opens it gets `content` and then its
// end, as from a file, instead of waiting for ever. The writer is released at the end if
// nobody opened it; the FIFO must still be at its place then.
class FifoWithWriter {
public:
    FifoWithWriter(fs::path path, std::string content) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            return;
        writer_ = std::thread([this, content = std::move(content)] {
            // A reader that closes at once must not end the test with SIGPIPE.
            sigset_t pipe;
            ::sigemptyset(&pipe);
            ::sigaddset(&pipe, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                (void)!::write(fd, content.data(), content.size());
                ::close(fd);
            }
        });
    }
    ~FifoWithWriter() {
        if (!writer_.joinable())
            return;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0)
            ::close(fd);
    }
    bool made() const { return writer_.joinable(); }

private:
    fs::path path_;
    std::thread writer_;
};

// The XDG folders point into a fresh temporary folder; the log is recorded.
class RegularFilesOnlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        AtomicFileWriter::waitForAll();
        setLogSink(previousSink_);
    }
    // Each case in folders of its own: the stores read their file again when it moves.
    void useFoldersUnder(const fs::path& base) {
        environment_.set("XDG_CONFIG_HOME", base / "config");
        environment_.set("XDG_DATA_HOME", base / "data");
        environment_.set("XDG_CACHE_HOME", base / "cache");
    }
    bool logged(const std::string& text) const {
        for (const auto& line : log_)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TemporaryFolder folder_{"tovira-regular"};
    const fs::path& root_ = folder_.path();
    std::vector<std::string> log_;

private:
    testsupport::ScopedEnvironment environment_;
    LogSink previousSink_;
};

TEST_F(RegularFilesOnlyTest, AFifoInPlaceOfAFileIsNotReadAndTheNextSaveReplacesIt) {
    struct Reader {
        const char* name;
        std::function<fs::path()> file;
        // True when the planted value was read.
        std::function<bool()> read;
        // Saves "kept" under the same key; true when it then reads back.
        std::function<bool()> save;
    };
    const std::vector<Reader> readers = {
        {"user defaults", [] { return paths::configDir() / "defaults.json"; },
         [] { return NSUserDefaults::standardUserDefaults().objectForKey("planted").has_value(); },
         [] {
             auto& defaults = NSUserDefaults::standardUserDefaults();
             defaults.setObject("kept", "planted");
             return defaults.synchronize() && defaults.stringForKey("planted") == "kept";
         }},
        {"secure store",
         [] {
             const fs::path folder = paths::dataDir() / "secure";
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all);
             return folder / "store.json";
         },
         [] { return SecureStore::shared().stringForItem("planted").has_value(); },
         [] {
             return SecureStore::shared().setString("planted", "kept") &&
                    SecureStore::shared().stringForItem("planted") == "kept";
         }},
        {"a file read whole", [] { return paths::cacheDir() / "file.json"; },
         [] { return readWholeFile(paths::cacheDir() / "file.json").has_value(); },
         [] {
             const fs::path file = paths::cacheDir() / "file.json";
             return writeFileAtomically(file, "kept", 0600) && readWholeFile(file) == "kept";
         }},
    };
    const struct {
        const char* name;
        bool linked;
    } kinds[] = {{"a FIFO", false}, {"a link to a FIFO", true}};
    int folder = 0;
    for (const Reader& reader : readers) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            useFoldersUnder(root_ / std::to_string(folder++));
            const fs::path file = reader.file();
            const fs::path fifo = kind.linked ? root_ / ("fifo" + std::to_string(folder)) : file;
            {
                FifoWithWriter writer(fifo, R"({"planted": "from a pipe"})");
                ASSERT_TRUE(writer.made());
                if (kind.linked)
                    fs::create_symlink(fifo, file);
                log_.clear();
                EXPECT_FALSE(reader.read());
                EXPECT_TRUE(logged(file.string() + " is not a regular file")) << file;
            }
            EXPECT_TRUE(reader.save());
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "replaced by the save";
        }
    }
}

TEST_F(RegularFilesOnlyTest, AFileLongerThanAskedForIsNotRead) {
    const fs::path file = root_ / "file";
    ASSERT_TRUE(writeFileAtomically(file, "0123456789", 0600));
    EXPECT_EQ(readWholeFile(file, 10), "0123456789");
    errno = 0;
    EXPECT_EQ(readWholeFile(file, 9), std::nullopt);
    EXPECT_EQ(errno, EFBIG);
}

} // namespace
} // namespace platform
