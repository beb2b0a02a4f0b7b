#include "platform/foundation/SecureStore.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFileName = "store.json";

// The folder must be a real folder of ours that nobody else can enter; a wrong mode is
// put right, anything else (a link, someone else's folder) is refused.
bool prepareFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        errno = EPERM;
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

SecureStore& SecureStore::shared() {
    static SecureStore store;
    return store;
}

void SecureStore::reloadIfMoved() {
    auto folder = paths::dataDir() / "secure";
    if (folder == folder_)
        return;
    folder_ = std::move(folder);
    items_.clear();
    // A save cut short may have left a copy of the secrets beside the file.
    removeInterruptedSaves(folder_ / kFileName);
    const auto text = readWholeFile(folder_ / kFileName);
    if (!text)
        return;
    // The parser's own message quotes the text around the fault, so it is not logged.
    const auto parsed = parseJSONText(*text);
    if (parsed.is_discarded() || !parsed.is_object()) {
        NSLog("SecureStore: the store file is damaged; starting empty");
        return;
    }
    for (const auto& [item, value] : parsed.items()) {
        if (value.is_string())
            items_.emplace(item, value.get<std::string>());
    }
}

bool SecureStore::save(const std::map<std::string, std::string>& items, const std::string& item) {
    std::string text;
    try {
        text = nlohmann::json(items).dump() + "\n";
    } catch (const nlohmann::json::type_error&) {
        // Not UTF-8; storing it mangled would hand back another secret later.
        NSLog("SecureStore: item \"" + item + "\" is not UTF-8 text; not stored");
        return false;
    }
    if (!prepareFolder(folder_) || !writeFileAtomically(folder_ / kFileName, text, 0600)) {
        NSLog("SecureStore: cannot save item \"" + item + "\": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool SecureStore::setString(const std::string& item, const std::string& value) {
    reloadIfMoved();
    auto items = items_;
    items[item] = value;
    if (!save(items, item))
        return false;
    items_ = std::move(items);
    return true;
}

std::optional<std::string> SecureStore::stringForItem(const std::string& item) {
    reloadIfMoved();
    const auto it = items_.find(item);
    if (it == items_.end())
        return std::nullopt;
    return it->second;
}

bool SecureStore::removeItem(const std::string& item) {
    reloadIfMoved();
    if (items_.count(item) == 0)
        return true;
    auto items = items_;
    items.erase(item);
    if (!save(items, item))
        return false;
    items_ = std::move(items);
    return true;
}

} // namespace platform
