#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One work of the works list, filled by key from one element of the answer. A long list
// holds many: the texts of a work are kept packed in one block, and read out as texts the
// first time an accessor is asked for one (a work on screen). Like any model, it is read
// on one thread at a time.
class CellModel {
public:
    using Text = std::optional<std::string>;

    enum class Field : unsigned char {
        createtime,
        desc,
        id,
        imgPath,
        name,
        previewurl,
        updatetime,
        total,
        viewcount,
    };
    static constexpr std::size_t kFields = 9;
    using Texts = std::array<std::optional<std::string_view>, kFields>;

    CellModel() = default;
    // A model holding `texts`, by field.
    explicit CellModel(const Texts& texts);
    CellModel(const CellModel& other);
    CellModel& operator=(const CellModel& other);
    CellModel(CellModel&& other) noexcept = default;
    CellModel& operator=(CellModel&& other) noexcept = default;
    ~CellModel() = default;

    // Keys that name a field set it (numbers as their decimal text, null leaves it
    // absent); other keys are ignored.
    void setValuesForKeysWithDictionary(const nlohmann::json& object);
    void setValueForKey(const nlohmann::json& value, std::string_view key);
    // Absent for keys that are not fields.
    Text valueForKey(std::string_view key) const;
    // The field that `key` names; none for keys that are not fields.
    static std::optional<Field> fieldForKey(std::string_view key);
    // A field's text without a copy, valid until the model changes.
    std::optional<std::string_view> text(Field field) const;
    void setText(Field field, Text value);

    const Text& createtime() const { return shown(Field::createtime); }
    void setCreatetime(Text v) { setText(Field::createtime, std::move(v)); }
    const Text& desc() const { return shown(Field::desc); }
    void setDesc(Text v) { setText(Field::desc, std::move(v)); }
    const Text& id() const { return shown(Field::id); }
    void setId(Text v) { setText(Field::id, std::move(v)); }
    const Text& imgPath() const { return shown(Field::imgPath); }
    void setImgPath(Text v) { setText(Field::imgPath, std::move(v)); }
    const Text& name() const { return shown(Field::name); }
    void setName(Text v) { setText(Field::name, std::move(v)); }
    const Text& previewurl() const { return shown(Field::previewurl); }
    void setPreviewurl(Text v) { setText(Field::previewurl, std::move(v)); }
    const Text& updatetime() const { return shown(Field::updatetime); }
    void setUpdatetime(Text v) { setText(Field::updatetime, std::move(v)); }
    const Text& total() const { return shown(Field::total); }
    void setTotal(Text v) { setText(Field::total, std::move(v)); }
    const Text& viewcount() const { return shown(Field::viewcount); }
    void setViewcount(Text v) { setText(Field::viewcount, std::move(v)); }

private:
    using Shown = std::array<Text, kFields>;

    Texts texts() const;
    Shown shownTexts() const;
    const Text& shown(Field field) const;

    // Which fields are present, then each present field's length and bytes; null when
    // none is.
    std::unique_ptr<char[]> packed_;
    // The texts read out by the accessors, kept so that the references they return stay.
    mutable std::unique_ptr<Shown> shown_;
};
