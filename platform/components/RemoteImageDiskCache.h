#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace platform {

// The fetched bytes of remote images in one folder: an owner-only file per entry, named by
// 64 lower-case hex digits. Bounded by platformSettings(): a file longer than
// imageDiskFileBytes is never kept, a file unused for imageDiskCacheDays goes, and when the
// entries outgrow imageDiskCacheBytes the least recently used (stored or read) go until
// they take half of it, so that the next stores do not trim again at once. A folder opens
// at its first use in the process: the saves that the end of an earlier run cut short are
// removed and the bounds applied. Any thread; the disk is worked on the calling thread,
// which the app keeps off the main thread.
class RemoteImageDiskCache {
public:
    // The cache of `folder`, opened on the first call for it.
    static RemoteImageDiskCache& in(const std::filesystem::path& folder);

    // The bytes of entry `name`, or nothing, errno then telling why (as readWholeFile's). A
    // read counts as a use.
    std::optional<std::string> read(const std::string& name, std::size_t maxBytes);
    // Written atomically with mode 0600 in an owner-only folder. False when it is longer
    // than a file may be (errno EFBIG) or could not be written; the bounds are applied
    // after a store that outgrows them.
    bool store(const std::string& name, std::string_view bytes);
    void remove(const std::string& name);
    // Applies the bounds now; also removes the saves cut short. Waits for the stores under
    // way.
    void trim();

    RemoteImageDiskCache(const RemoteImageDiskCache&) = delete;
    RemoteImageDiskCache& operator=(const RemoteImageDiskCache&) = delete;

private:
    explicit RemoteImageDiskCache(std::filesystem::path folder);
    static bool isEntryName(std::string_view name);

    const std::filesystem::path folder_;
    // Held shared by stores while their temporary file exists, alone by a trim.
    std::shared_mutex saving_;
    std::mutex countMutex_;
    std::uint64_t bytes_ = 0; // of the entries, as counted by the last trim and kept since
};

} // namespace platform
