#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// One work of the works list, filled by key from one element of the answer.
class CellModel {
public:
    using Text = std::optional<std::string>;

    // Keys that name a field set it (numbers as their decimal text, null leaves it
    // absent); other keys are ignored.
    void setValuesForKeysWithDictionary(const nlohmann::json& object);
    void setValueForKey(const nlohmann::json& value, std::string_view key);
    // Absent for keys that are not fields.
    Text valueForKey(std::string_view key) const;
    // The field that `key` names, for readers that fill an item value by value; null for
    // keys that are not fields.
    Text* field(std::string_view key);

    const Text& createtime() const { return createtime_; }
    void setCreatetime(Text v) { createtime_ = std::move(v); }
    const Text& desc() const { return desc_; }
    void setDesc(Text v) { desc_ = std::move(v); }
    const Text& id() const { return id_; }
    void setId(Text v) { id_ = std::move(v); }
    const Text& imgPath() const { return imgPath_; }
    void setImgPath(Text v) { imgPath_ = std::move(v); }
    const Text& name() const { return name_; }
    void setName(Text v) { name_ = std::move(v); }
    const Text& previewurl() const { return previewurl_; }
    void setPreviewurl(Text v) { previewurl_ = std::move(v); }
    const Text& updatetime() const { return updatetime_; }
    void setUpdatetime(Text v) { updatetime_ = std::move(v); }
    const Text& total() const { return total_; }
    void setTotal(Text v) { total_ = std::move(v); }
    const Text& viewcount() const { return viewcount_; }
    void setViewcount(Text v) { viewcount_ = std::move(v); }

private:
    Text createtime_;
    Text desc_;
    Text id_;
    Text imgPath_;
    Text name_;
    Text previewurl_;
    Text updatetime_;
    Text total_;
    Text viewcount_;
};
