#include "service/CellModel.h"

#include "platform/foundation/JSONSerialization.h"

CellModel::Text* CellModel::field(std::string_view key) {
    if (key == "createtime")
        return &createtime_;
    if (key == "desc")
        return &desc_;
    if (key == "id")
        return &id_;
    if (key == "imgPath")
        return &imgPath_;
    if (key == "name")
        return &name_;
    if (key == "previewurl")
        return &previewurl_;
    if (key == "updatetime")
        return &updatetime_;
    if (key == "total")
        return &total_;
    if (key == "viewcount")
        return &viewcount_;
    return nullptr;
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
