#include "platform/foundation/NSUserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PlatformSettings.h"

namespace platform {

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    static NSUserDefaults defaults;
    return defaults;
}

void NSUserDefaults::reloadIfMoved() {
    auto file = paths::configDir() / "defaults.json";
    if (file == file_)
        return;
    file_ = std::move(file);
    writer_ = &AtomicFileWriter::of(file_, "NSUserDefaults");
    values_ = nlohmann::json::object();
    // Saves made before the folder moved away and back finish first: the file read must be
    // the latest, and their temporary file is no leftover.
    writer_->wait();
    removeInterruptedSaves(file_);
    const auto text = readWholeFile(file_);
    if (!text)
        return; // first launch: nothing stored yet
    auto parsed = parseJSONText(*text);
    if (parsed.is_discarded() || !parsed.is_object()) {
        NSLog("NSUserDefaults: " + file_.string() + " is not a JSON object; starting empty");
        return;
    }
    values_ = std::move(parsed);
}

void NSUserDefaults::save() {
    // Text that is not UTF-8 is stored with replacement characters rather than lost.
    writer_->save(values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                  0600);
}

std::optional<nlohmann::json> NSUserDefaults::objectForKey(const std::string& key) {
    reloadIfMoved();
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return *it;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) {
    reloadIfMoved();
    const auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

void NSUserDefaults::setObject(const nlohmann::json& value, const std::string& key) {
    if (value.is_null()) {
        removeObjectForKey(key);
        return;
    }
    // Stored under the top-level object, so one level less is left for the value. Checked
    // before the value is copied: copying and writing recurse through it.
    const std::size_t limit = platformSettings().maxJsonDepth;
    if (!jsonDepthWithin(value, limit > 0 ? limit - 1 : 0)) {
        NSLog("NSUserDefaults: the value for \"" + key + "\" is nested too deeply; not stored");
        return;
    }
    reloadIfMoved();
    values_[key] = value;
    save();
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    reloadIfMoved();
    if (values_.erase(key) == 0 && !writer_->lastWriteFailed())
        return;
    save();
}

bool NSUserDefaults::synchronize() {
    reloadIfMoved();
    if (writer_->wait())
        return true;
    save();
    return writer_->wait();
}

} // namespace platform
