#include "platform/foundation/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::paths {

namespace {

std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // Started without HOME (by a service manager, say): the password database knows it.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return ".";
}

// The XDG rules: an unset, empty or relative variable counts as absent.
std::filesystem::path baseDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return homeDir() / fallbackUnderHome;
}

// Every folder that we create is owner-only, parents included (as XDG asks); the umask
// could take bits away, hence the chmod after each mkdir.
std::filesystem::path ensureDir(const std::filesystem::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return dir;
    std::filesystem::path partial;
    for (const auto& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0)
            ::chmod(partial.c_str(), 0700);
        else if (errno != EEXIST)
            break; // the caller's write will fail and report it
    }
    return dir;
}

} // namespace

std::filesystem::path configDir() {
    return ensureDir(baseDir("XDG_CONFIG_HOME", ".config") / "tovira");
}

std::filesystem::path dataDir() {
    return ensureDir(baseDir("XDG_DATA_HOME", ".local/share") / "tovira");
}

std::filesystem::path cacheDir() {
    return ensureDir(baseDir("XDG_CACHE_HOME", ".cache") / "tovira");
}

} // namespace platform::paths
