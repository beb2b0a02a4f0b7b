#pragma once

#include "platform/foundation/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Small settings of the app, kept as one JSON object in configDir()/defaults.json. Memory
// is the truth: a change reads back at once, and the file's writer thread saves it to
// disk right after, so that the caller never waits for the disk. Main thread only.
class NSUserDefaults {
public:
    // Follows the XDG folders: when configDir() has moved since the last access, the
    // values are read again from the new place.
    static NSUserDefaults& standardUserDefaults();

    std::optional<nlohmann::json> objectForKey(const std::string& key);
    // Absent when the key is missing or holds something other than text.
    std::optional<std::string> stringForKey(const std::string& key);
    // A null value removes the key. The value stays in memory even when the file cannot
    // be written (the log says why; synchronize() tries again). A value nested deeper than
    // the JSON readers accept is refused with a log line and the key keeps its old value.
    void setObject(const nlohmann::json& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Waits for the saves still on their way to disk; true when the file holds every
    // change made so far.
    bool synchronize();

    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

private:
    NSUserDefaults() = default;
    void reloadIfMoved();
    void save();

    std::filesystem::path file_;
    AtomicFileWriter* writer_ = nullptr;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace platform
