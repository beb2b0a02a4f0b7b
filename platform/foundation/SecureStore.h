#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

// The stand-in for the phone's secure store: a few small secrets by item name, kept in
// an owner-only file dataDir()/secure/store.json (folder 0700, file 0600). Values never
// reach the log. Main thread only.
class SecureStore {
public:
    // Follows the XDG folders like NSUserDefaults: a moved dataDir() is read again.
    static SecureStore& shared();

    // False when the value could not be stored; the item then keeps its old value.
    bool setString(const std::string& item, const std::string& value);
    std::optional<std::string> stringForItem(const std::string& item);
    // False when the file could not be written; the item then stays.
    bool removeItem(const std::string& item);

    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

private:
    SecureStore() = default;
    void reloadIfMoved();
    bool save(const std::map<std::string, std::string>& items, const std::string& item);

    std::filesystem::path folder_;
    std::map<std::string, std::string> items_;
};

} // namespace platform
