/*
 * Keeps a work's texts in one packed block: a 16-bit mask of present fields, then each present
 * field's varint length and bytes, in field order. Reads unpack views into the block, and each
 * write unpacks, changes one field and packs anew. The accessors read instead from shown_, a copy
 * made on first access and then kept in step by setText and by copy assignment.
 */
#include "service/CellModel.h"

#include "platform/foundation/JSONSerialization.h"

#include <cstdint>
#include <cstring>

namespace {

std::size_t index(CellModel::Field field) {
    return static_cast<std::size_t>(field);
}

// Lengths take seven bits a byte, low bits first: most texts of a work need one byte.
std::size_t lengthBytes(std::size_t length) {
    // Takes one byte per started group of seven bits: 127 needs one byte, 128 needs two, and 300
    // needs two because 300 >> 7 is 2.
    std::size_t bytes = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++bytes;
    }
    return bytes;
}

char* writeLength(char* out, std::size_t length) {
    // Every byte but the last has its high bit set to say that more follow, so 300 is written as
    // 0xAC then 0x02.
    while (length >= 0x80) {
        *out++ = static_cast<char>(0x80 | (length & 0x7f));
        length >>= 7;
    }
    *out++ = static_cast<char>(length);
    return out;
}

const char* readLength(const char* in, std::size_t& length) {
    length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*in++);
        length |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if (byte < 0x80)
            return in;
    }
}

std::unique_ptr<char[]> pack(const CellModel::Texts& texts) {
    std::uint16_t present = 0;
    std::size_t size = sizeof present;
    for (std::size_t f = 0; f < CellModel::kFields; ++f) {
        if (!texts[f])
            continue;
        present = static_cast<std::uint16_t>(present | (1u << f));
        size += lengthBytes(texts[f]->size()) + texts[f]->size();
    }
    // With no field present there is no block at all, so an empty model holds no heap memory.
    if (present == 0)
        return nullptr;
    auto block = std::make_unique_for_overwrite<char[]>(size);
    std::memcpy(block.get(), &present, sizeof present);
    char* out = block.get() + sizeof present;
    // Written in the same order as the mask bits, which texts() relies on to match each length to
    // its field.
    for (const auto& text : texts) {
        if (!text)
            continue;
        out = writeLength(out, text->size());
        // An empty text still writes its zero length, so a present but empty field stays apart
        // from an absent one.
        if (!text->empty())
            std::memcpy(out, text->data(), text->size());
        out += text->size();
    }
    return block;
}

} // namespace

CellModel::CellModel(const Texts& texts) : packed_(pack(texts)) {}

// A copy repacks from the other's texts; its shown_ stays unset until first accessed.
CellModel::CellModel(const CellModel& other) : packed_(pack(other.texts())) {}

CellModel& CellModel::operator=(const CellModel& other) {
    if (this != &other) {
        packed_ = pack(other.texts());
        // The texts already read out are overwritten in place, so the references that the
        // accessors returned stay valid.
        if (shown_)
            *shown_ = other.shownTexts();
    }
    return *this;
}

CellModel::Texts CellModel::texts() const {
    Texts texts;
    if (!packed_)
        return texts;
    std::uint16_t present = 0;
    std::memcpy(&present, packed_.get(), sizeof present);
    const char* in = packed_.get() + sizeof present;
    for (std::size_t f = 0; f < kFields; ++f) {
        if (!(present & (1u << f)))
            continue;
        std::size_t length = 0;
        in = readLength(in, length);
        // These views point into packed_, so they are valid only until the next pack replaces it.
        texts[f] = std::string_view(in, length);
        in += length;
    }
    return texts;
}

CellModel::Shown CellModel::shownTexts() const {
    Shown shown;
    const Texts all = texts();
    for (std::size_t f = 0; f < kFields; ++f)
        if (all[f])
            shown[f] = std::string(*all[f]);
    return shown;
}

const CellModel::Text& CellModel::shown(Field field) const {
    // Reads every field at once, the first time any accessor is asked.
    if (!shown_)
        shown_ = std::make_unique<Shown>(shownTexts());
    return (*shown_)[index(field)];
}

std::optional<std::string_view> CellModel::text(Field field) const {
    return texts()[index(field)];
}

void CellModel::setText(Field field, Text value) {
    Texts all = texts();
    // pack reads views into the current block; packed_ is replaced only after pack returns, so
    // those views are still valid while it reads them.
    all[index(field)] = value ? std::optional<std::string_view>(*value) : std::nullopt;
    packed_ = pack(all);
    if (shown_)
        (*shown_)[index(field)] = std::move(value);
}

std::optional<CellModel::Field> CellModel::fieldForKey(std::string_view key) {
    // By length first: a long list asks this for every key of every work.
    switch (key.size()) {
    case 2:
        if (key == "id")
            return Field::id;
        break;
    case 4:
        if (key == "desc")
            return Field::desc;
        if (key == "name")
            return Field::name;
        break;
    case 5:
        if (key == "total")
            return Field::total;
        break;
    case 7:
        if (key == "imgPath")
            return Field::imgPath;
        break;
    case 9:
        if (key == "viewcount")
            return Field::viewcount;
        break;
    case 10:
        if (key == "createtime")
            return Field::createtime;
        if (key == "previewurl")
            return Field::previewurl;
        if (key == "updatetime")
            return Field::updatetime;
        break;
    default:
        break;
    }
    return std::nullopt;
}

void CellModel::setValueForKey(const nlohmann::json& value, std::string_view key) {
    if (const auto field = fieldForKey(key))
        setText(*field, platform::jsonText(value));
}

void CellModel::setValuesForKeysWithDictionary(const nlohmann::json& object) {
    // Anything but a JSON object, such as an array or null, sets nothing.
    if (!object.is_object())
        return;
    for (const auto& [key, value] : object.items())
        setValueForKey(value, key);
}

CellModel::Text CellModel::valueForKey(std::string_view key) const {
    const auto field = fieldForKey(key);
    const auto value = field ? text(*field) : std::nullopt;
    return value ? Text(std::string(*value)) : std::nullopt;
}
