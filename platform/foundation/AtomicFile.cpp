#include "platform/foundation/AtomicFile.h"

#include "platform/foundation/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool syncDir(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The name of a save in progress: ".<name>." and six characters that mkostemp picks.
std::string temporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".";
}
constexpr std::size_t kTemporarySuffix = 6;

} // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    // Same folder, so that the rename never crosses a file system.
    std::string temp = (dir / (temporaryPrefix(path) + "XXXXXX")).string();
    // Owner-only until it replaces the file (mkostemp makes it 0600): a save cut short
    // leaves nothing that others can read, and the next open removes it.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0 && ::fchmod(fd, mode) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The new content is in place; a folder that cannot be synced (some file systems
    // refuse) only weakens durability across a power cut, so it is no failure.
    syncDir(dir);
    return true;
}

void removeInterruptedSaves(const std::filesystem::path& path) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    const std::string target = path.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entries(dir, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (interruptedSaveTarget(entries->path().filename().string()) == target &&
            entries->is_regular_file(error))
            ::unlink(entries->path().c_str());
    }
}

std::optional<std::string> interruptedSaveTarget(std::string_view name) {
    if (name.size() < 2 + kTemporarySuffix + 1 || name.front() != '.')
        return std::nullopt;
    const std::size_t dot = name.size() - kTemporarySuffix - 1;
    if (name[dot] != '.')
        return std::nullopt;
    return std::string(name.substr(1, dot - 1));
}

namespace {

std::optional<std::string> notRegular(const std::filesystem::path& path) {
    NSLog(path.string() + " is not a regular file; not read");
    errno = EINVAL;
    return std::nullopt;
}

} // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Looked at before it is opened: opening a device can do things, and opening a FIFO
    // waits for a writer that may never come.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    if (!S_ISREG(st.st_mode))
        return notRegular(path);
    // Non-blocking in case something else took its place since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(path);
    }
    std::string content;
    const auto tooLong = [&] {
        ::close(fd);
        errno = EFBIG;
        return std::nullopt;
    };
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return tooLong();
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(n));
        if (content.size() > maxBytes) // it grew while being read
            return tooLong();
    }
    ::close(fd);
    return content;
}

namespace {

struct Writers {
    std::mutex mutex;
    std::map<std::filesystem::path, AtomicFileWriter*> byPath;
    // Set when the exit handler runs: the log may be gone with the other statics by then.
    std::atomic<bool> exiting = false;
};

// Never destroyed, nor are the writers: the exit handler may run after the destructors of
// statics made later than this, and it still needs them.
Writers& writers() {
    static Writers* const all = [] {
        auto* made = new Writers;
        std::atexit([] {
            writers().exiting = true;
            AtomicFileWriter::waitForAll();
        });
        return made;
    }();
    return *all;
}

} // namespace

AtomicFileWriter& AtomicFileWriter::of(const std::filesystem::path& path, std::string owner) {
    Writers& all = writers();
    std::lock_guard lock(all.mutex);
    AtomicFileWriter*& writer = all.byPath[path];
    if (writer == nullptr)
        writer = new AtomicFileWriter(path, std::move(owner));
    return *writer;
}

void AtomicFileWriter::waitForAll() {
    std::vector<AtomicFileWriter*> each;
    {
        Writers& all = writers();
        std::lock_guard lock(all.mutex);
        for (const auto& [path, writer] : all.byPath)
            each.push_back(writer);
    }
    for (AtomicFileWriter* writer : each)
        writer->wait();
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path, std::string owner)
    : path_(std::move(path)), owner_(std::move(owner)), thread_([this] { run(); }) {}

void AtomicFileWriter::save(std::string bytes, mode_t mode) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(bytes);
    pendingMode_ = mode;
    ++saved_;
    wake_.notify_one();
}

bool AtomicFileWriter::wait() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = saved_;
    written_.wait(lock, [&] { return settled_ >= target; });
    return lastOk_;
}

bool AtomicFileWriter::lastWriteFailed() {
    std::lock_guard lock(mutex_);
    return !lastOk_ && settled_ == saved_;
}

void AtomicFileWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return pending_.has_value(); });
        const std::string bytes = std::move(*pending_);
        pending_.reset();
        const mode_t mode = pendingMode_;
        const std::uint64_t upTo = saved_;
        lock.unlock();

        const bool ok = writeFileAtomically(path_, bytes, mode);
        if (!ok) {
            // Logged before the save counts as settled, so that whoever waited sees it.
            const std::string line = owner_ + ": cannot write " + path_.string() + ": " +
                                     std::generic_category().message(errno);
            if (writers().exiting)
                std::fprintf(stderr, "tovira: %s\n", line.c_str());
            else
                NSLog(line);
        }

        lock.lock();
        lastOk_ = ok;
        settled_ = upTo;
        written_.notify_all();
    }
}

} // namespace platform
