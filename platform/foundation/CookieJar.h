#pragma once

#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How many cookies a jar keeps, as browsers bound theirs: a host setting more loses its
// oldest, and a full jar takes from the hosts that hold the most.
struct CookieLimits {
    std::size_t perHost = 180;
    std::size_t total = 3000;
};

// The cookies that URL loading shares between its transfers (libcurl's jar on a share
// handle), kept within CookieLimits and saved in an owner-only file by the file's writer
// thread. Lines are libcurl's Netscape format. Internal to the foundation layer.
class CookieJar {
public:
    using Location = std::function<std::filesystem::path()>;

    // `share` is the CURLSH whose cookies this jar keeps (null: a jar of its own); `file`
    // says where the file is when it is read or saved. Reads nothing yet.
    CookieJar(void* share, Location file);
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    // Reads the file into the jar, once, before any transfer uses it: in time linear in
    // the file, which is read only when it is a regular file and only up to what the
    // limits can hold. Off the main thread.
    void load(CookieLimits limits);

    // After an answer set cookies: drops those beyond the limits and saves the jar.
    void settle(CookieLimits limits);

    // Every cookie that has not expired. Waits for the load.
    std::vector<std::string> lines();

    // Every cookie, in memory and on disk. Never waits for the load: one under way ends
    // with an empty jar.
    void deleteAll();

    // The lines of `lines` that a jar within `limits` keeps, in their order: the last of
    // equal cookies, none that expired before `now`, per host the newest, and when too
    // many remain, as many from each host as a share even for all allows.
    static std::vector<std::string> keptLines(const std::vector<std::string>& lines,
                                              CookieLimits limits, std::time_t now);

    // The text of `path` when it is a regular file, up to `maxBytes` (a longer one is cut
    // at its last whole line); none when it is missing or something else.
    static std::optional<std::string> readFile(const std::filesystem::path& path,
                                               std::size_t maxBytes);

private:
    std::vector<std::string> currentLines();   // under mutex_
    void save(std::vector<std::string> lines); // under mutex_

    void* handle_ = nullptr; // a CURL easy handle on the shared jar, for cookie operations
    Location file_;

    std::mutex mutex_; // guards the handle's cookie operations and what follows
    std::condition_variable loadedChanged_;
    bool loaded_ = false;
    bool deleteOnLoad_ = false;
    std::string saved_; // what was last handed to the file's writer
};

} // namespace platform
