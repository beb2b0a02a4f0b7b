/*
 * Keeps one instance per folder in a process-wide registry; in() creates an instance and trims it
 * once, at its first use. Stores write atomically under a shared lock and keep bytes_ as a running
 * total. trim holds the lock alone while it rescans the folder, removes interrupted temporary
 * files and expired or oversized entries, then removes the least recently modified entries until
 * the total is at most half the bound, and resets bytes_ to what it counted. A file's modification
 * time serves as its time of last use, because read touches it.
 */
#include "platform/components/RemoteImageDiskCache.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PlatformSettings.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::filesystem::path, std::unique_ptr<RemoteImageDiskCache>> byFolder;
};

// Never destroyed: a worker may still store while the process ends.
Registry& registry() {
    static Registry* const all = new Registry;
    return *all;
}

bool earlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

} // namespace

RemoteImageDiskCache& RemoteImageDiskCache::in(const std::filesystem::path& folder) {
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    // operator[] inserts an empty slot for a new folder. The first trim runs while the registry
    // mutex is held, so a second caller never gets an untrimmed cache.
    std::unique_ptr<RemoteImageDiskCache>& cache = all.byFolder[folder];
    if (!cache) {
        cache.reset(new RemoteImageDiskCache(folder));
        cache->trim();
    }
    return *cache;
}

RemoteImageDiskCache::RemoteImageDiskCache(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

bool RemoteImageDiskCache::isEntryName(std::string_view name) {
    // Exactly 64 lower-case hex digits; a file in the folder with any other name is neither
    // counted nor removed by trim, apart from interrupted saves.
    return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<std::string> RemoteImageDiskCache::read(const std::string& name,
                                                      std::size_t maxBytes) {
    const std::filesystem::path file = folder_ / name;
    std::optional<std::string> bytes = readWholeFile(file, maxBytes);
    if (bytes)
        ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0); // now: the order of use
    return bytes;
}

bool RemoteImageDiskCache::store(const std::string& name, std::string_view bytes) {
    const PlatformSettings& settings = platformSettings();
    // Checked against both bounds, because a file larger than the whole cache could never survive
    // a trim.
    if (bytes.size() > settings.imageDiskFileBytes || bytes.size() > settings.imageDiskCacheBytes) {
        errno = EFBIG;
        return false;
    }
    std::uint64_t total = 0;
    {
        std::shared_lock lock(saving_);
        // An existing folder is used as it is; only a folder created here gets its mode set again.
        if (::mkdir(folder_.c_str(), 0700) == 0)
            ::chmod(folder_.c_str(), 0700); // the umask may have taken bits away
        else if (errno != EEXIST)
            return false;
        const std::filesystem::path file = folder_ / name;
        struct stat st {};
        // The size of a file being overwritten, so that the running total grows only by the
        // difference; a missing file or a non-regular file counts as zero.
        const std::uint64_t replaced =
            ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
        if (!writeFileAtomically(file, bytes, 0600))
            return false;
        std::lock_guard count(countMutex_);
        // The min keeps the unsigned total from wrapping when it has fallen behind the disk: with
        // bytes_ 100 and replaced 300, the total becomes 0 plus the new size.
        bytes_ = bytes_ - std::min(bytes_, replaced) + bytes.size();
        total = bytes_;
    }
    // trim runs after the shared lock is released, because it takes the same mutex alone and would
    // otherwise wait on itself.
    if (total > settings.imageDiskCacheBytes)
        trim();
    return true;
}

void RemoteImageDiskCache::remove(const std::string& name) {
    const std::filesystem::path file = folder_ / name;
    struct stat st {};
    // Only regular files are unlinked, and the count drops only when the unlink succeeded.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(file.c_str()) != 0)
        return;
    std::lock_guard count(countMutex_);
    bytes_ -= std::min<std::uint64_t>(bytes_, st.st_size);
}

void RemoteImageDiskCache::trim() {
    std::unique_lock lock(saving_);
    const PlatformSettings& settings = platformSettings();
    // The cutoff in seconds: with 7 days, a file last modified more than 604,800 seconds ago is
    // removed.
    const std::time_t unusedSince =
        std::time(nullptr) - static_cast<std::time_t>(settings.imageDiskCacheDays) * 86400;

    struct Entry {
        std::filesystem::path file;
        std::uint64_t size;
        timespec used;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code error;
    std::filesystem::directory_iterator each(folder_, error);
    // A directory error ends the scan quietly, and the total then covers only the files seen so
    // far.
    for (; !error && each != std::filesystem::directory_iterator(); each.increment(error)) {
        const std::filesystem::path& file = each->path();
        const std::string name = file.filename().string();
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // No store of this process is under way: any temporary file is from an earlier run.
        if (const auto target = interruptedSaveTarget(name); target && isEntryName(*target)) {
            ::unlink(file.c_str());
            continue;
        }
        if (!isEntryName(name))
            continue;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        // A file over the per-file bound, or one untouched since the cutoff, is removed and not
        // counted.
        if (size > settings.imageDiskFileBytes || st.st_mtim.tv_sec < unusedSince) {
            ::unlink(file.c_str());
            continue;
        }
        entries.push_back(Entry{file, size, st.st_mtim});
        total += size;
    }
    if (total > settings.imageDiskCacheBytes) {
        // Oldest modification time first, that is, the entry least recently stored or read.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return earlier(a.used, b.used); });
        for (const Entry& entry : entries) {
            // Removes entries down to half the bound: with a bound of 100 MB and 130 MB stored,
            // the oldest files go until at most 50 MB remain, which leaves room for later stores.
            if (total <= settings.imageDiskCacheBytes / 2)
                break;
            if (::unlink(entry.file.c_str()) == 0)
                total -= entry.size;
        }
    }
    std::lock_guard count(countMutex_);
    // The scanned total replaces the running count, correcting any drift left by failed updates or
    // by changes made outside this code.
    bytes_ = total;
}

} // namespace platform
