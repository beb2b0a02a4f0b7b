#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>

namespace platform {
// Writes an owner-only temporary file ".<name>.XXXXXX" in the same folder, fsync, gives it
// `mode`, renames it over `path`, fsyncs the folder. Returns false (and leaves the old file
// intact) on any failure; errno then tells why.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode);
// Removes the temporary files that saves of `path` cut short by the end of the process
// left behind. Called by each store when it opens its file; one process saves at a time.
void removeInterruptedSaves(const std::filesystem::path& path);
// The name of the file whose save left `name` behind when `name` is such a temporary file
// (".<target>." and six characters), else nothing.
std::optional<std::string> interruptedSaveTarget(std::string_view name);
// The whole content of the regular file `path`, or nothing, errno then telling why: it is
// missing or cannot be read; it is longer than `maxBytes` (EFBIG, not read); or it is no
// regular file (EINVAL, logged): a FIFO, a device or a folder in its place is never
// waited on.
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = SIZE_MAX);

// Saves of one file made with writeFileAtomically on a thread of its own, so that the
// caller never waits for the disk. Saves are written in the order they were made; one that
// arrives while an earlier one waits replaces it, so a burst is written once and the file
// never goes back to older content. Writers live as long as the process; what is still
// pending when it ends is written by waitForAll() on the application's way out, or else by
// an exit handler.
class AtomicFileWriter {
public:
    // The one writer of `path` in the process; `owner` starts the log line of a failed
    // write. Any thread.
    static AtomicFileWriter& of(const std::filesystem::path& path, std::string owner);
    // Waits for the pending saves of every file.
    static void waitForAll();

    // Returns at once; the content is on disk later.
    void save(std::string bytes, mode_t mode);
    // Waits until the saves made so far are written or have failed. True when the file
    // holds the last of them (or nothing was ever saved).
    bool wait();
    // True when the last write failed and no save is pending. Does not wait.
    bool lastWriteFailed();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

private:
    AtomicFileWriter(std::filesystem::path path, std::string owner);
    void run();

    const std::filesystem::path path_;
    const std::string owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::optional<std::string> pending_;
    mode_t pendingMode_ = 0;
    std::uint64_t saved_ = 0;   // saves made
    std::uint64_t settled_ = 0; // saves written or failed, the last of a burst for all of it
    bool lastOk_ = true;
    std::thread thread_;
};
} // namespace platform
