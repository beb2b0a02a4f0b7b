/*
 * Checks that CellModel keeps each field as an optional text, stored byte for byte through
 * construction, copy and assignment, with absent and empty kept apart. A reference returned by an
 * accessor must stay valid and reflect later setters. Each key must map to exactly one field.
 * setValuesForKeysWithDictionary must turn a number into its text and null into absent, and it
 * must drop arrays and ignore unknown keys.
 */
#include "service/CellModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Field = CellModel::Field;

// Key names in field order: entry f must be the key of Field f, which KeysNameFieldsExactly
// checks.
const char* const kKeys[] = {"createtime", "desc",       "id",    "imgPath",  "name",
                             "previewurl", "updatetime", "total", "viewcount"};

// Texts of every length class the packing writes differently, with bytes that are no
// text: each comes back as it went in, in every field, absent and empty kept apart.
TEST(CellModelTest, TextsComeBackAsTheyWentIn) {
    // The pairs 127/128 and 16383/16384 sit on either side of a length boundary. The 18-byte
    // literal keeps its zero and 0xff bytes because its length is passed explicitly. 1 << 21 makes
    // a 2 MiB text.
    const std::vector<std::optional<std::string>> values = {
        std::nullopt,
        std::string(),
        std::string("作品"),
        std::string(127, 'a'),
        std::string(128, 'b'),
        std::string(16383, 'c'),
        std::string(16384, 'd'),
        std::string("nul\0in\xff the middle", 18),
        std::string(1 << 21, 'e'),
    };
    // Each shift rotates which value lands in which field. For example, shift 1 gives field 0 the
    // empty text and the field at offset 8 (viewcount) the absent one.
    for (std::size_t shift = 0; shift < values.size(); ++shift) {
        SCOPED_TRACE(shift);
        CellModel::Texts texts;
        for (std::size_t f = 0; f < CellModel::kFields; ++f)
            if (const auto& value = values[(f + shift) % values.size()])
                texts[f] = *value;
        const CellModel model(texts);
        // The copy is checked as well, so copying must carry every field's bytes, including the
        // long ones.
        const CellModel copy = model;
        for (std::size_t f = 0; f < CellModel::kFields; ++f) {
            const auto& expected = values[(f + shift) % values.size()];
            EXPECT_EQ(model.valueForKey(kKeys[f]), expected) << kKeys[f];
            EXPECT_EQ(copy.valueForKey(kKeys[f]), expected) << kKeys[f];
        }
        // name and viewcount are the fields at offsets 4 and 8, matching their positions in kKeys.
        EXPECT_EQ(model.name(), values[(4 + shift) % values.size()]);
        EXPECT_EQ(model.viewcount(), values[(8 + shift) % values.size()]);
    }
}

// What an accessor returns stays valid and follows later changes, as a field would.
TEST(CellModelTest, ATextReadByReferenceFollowsLaterChanges) {
    CellModel model;
    model.setName(std::string("before"));
    model.setId(std::string("1"));
    // These references are taken before the later setters run; they must show the new value even
    // after the text grows much longer.
    const auto& name = model.name();
    const auto& id = model.id();
    model.setName(std::string("after, and longer than any short text"));
    model.setDesc(std::string("desc"));
    EXPECT_EQ(name, "after, and longer than any short text");
    EXPECT_EQ(id, "1");
    // Clearing id must make the reference already taken read absent, so the accessor must refer to
    // the stored optional itself.
    model.setId(std::nullopt);
    EXPECT_FALSE(id);
    EXPECT_EQ(model.valueForKey("desc"), "desc");

    CellModel other;
    other.setName(std::string("other"));
    // Assignment replaces every field. desc, which was set only on model, becomes absent, and the
    // old name reference now reads "other".
    model = other;
    EXPECT_EQ(name, "other");
    EXPECT_FALSE(model.desc());
    other.setName(std::string("changed"));
    EXPECT_EQ(model.name(), "other") << "a copy keeps its own texts";
}

TEST(CellModelTest, KeysNameFieldsExactly) {
    for (std::size_t f = 0; f < CellModel::kFields; ++f)
        EXPECT_EQ(CellModel::fieldForKey(kKeys[f]), static_cast<Field>(f)) << kKeys[f];
    for (const char* key : {"", "ID", "names", "publish", "viewCount", "createtime "})
        EXPECT_EQ(CellModel::fieldForKey(key), std::nullopt) << key;

    CellModel model;
    model.setValuesForKeysWithDictionary(
        nlohmann::json::parse(R"({"id":7,"name":null,"desc":"d","publish":"x","total":[1]})"));
    EXPECT_EQ(model.id(), "7");
    EXPECT_FALSE(model.name());
    EXPECT_EQ(model.desc(), "d");
    EXPECT_FALSE(model.total());
    EXPECT_FALSE(model.valueForKey("publish"));
}

} // namespace
