#include "service/CellModel.h"

#include "platform/foundation/JSONSerialization.h"

CellModel::Text* CellModel::field(std::string_view key) {
    // By length first: a long list asks this for every key of every work.
    switch (key.size()) {
    case 2:
        return key == "id" ? &id_ : nullptr;
    case 4:
        return key == "desc" ? &desc_ : key == "name" ? &name_ : nullptr;
    case 5:
        return key == "total" ? &total_ : nullptr;
    case 7:
        return key == "imgPath" ? &imgPath_ : nullptr;
    case 9:
        return key == "viewcount" ? &viewcount_ : nullptr;
    case 10:
        return key == "createtime"   ? &createtime_
               : key == "previewurl" ? &previewurl_
               : key == "updatetime" ? &updatetime_
                                     : nullptr;
    default:
        return nullptr;
    }
}

void CellModel::setValueForKey(const nlohmann::json& value, std::string_view key) {
    if (Text* slot = field(key))
        *slot = platform::jsonText(value);
}

void CellModel::setValuesForKeysWithDictionary(const nlohmann::json& object) {
    if (!object.is_object())
        return;
    for (const auto& [key, value] : object.items())
        setValueForKey(value, key);
}

CellModel::Text CellModel::valueForKey(std::string_view key) const {
    if (const Text* slot = const_cast<CellModel*>(this)->field(key))
        return *slot;
    return std::nullopt;
}
