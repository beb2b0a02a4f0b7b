#include "platform/foundation/JSONSerialization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

TEST(JSONSerialization, ReadsObjectsAndListsAsChangeableValues) {
    auto value = JSONSerialization::JSONObjectWithData(R"({"data":[{"time":"2026-12-14 05"}]})");
    ASSERT_TRUE(value);
    (*value)["data"][0]["time"] = "12-14 05";
    EXPECT_EQ((*value)["data"][0]["time"], "12-14 05");
}

TEST(JSONSerialization, RefusesWhatIsNotAJsonObjectOrListWithAnError) {
    for (const char* body : {"", "not json", "25", "\"text\"", "null", "{\"a\":1", "{} {}"}) {
        NSError error;
        EXPECT_FALSE(JSONSerialization::JSONObjectWithData(body, &error)) << body;
        EXPECT_EQ(error.domain, NSCocoaErrorDomain) << body;
        EXPECT_NE(error.code, 0) << body;
    }
}

TEST(JSONSerialization, FollowsThePublicParsingCorpus) {
    const std::filesystem::path dir = TOVIRA_SOURCE_DIR "/tests/data/json-parsing";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream body;
        body << in.rdbuf();
        auto value = JSONSerialization::JSONObjectWithData(body.str());
        if (name.starts_with("n_")) {
            EXPECT_FALSE(value) << name;
        } else if (name.starts_with("y_")) {
            // Accepted texts whose top level is a bare scalar are refused like the platform does.
            const bool scalarTop = body.str().find_first_of("[{") == std::string::npos;
            EXPECT_EQ(static_cast<bool>(value), !scalarTop) << name;
        }
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

TEST(JsonText, TurnsNumbersAndStringsIntoTheTextAModelHolds) {
    struct Case {
        const char* json;
        std::optional<std::string> text;
    } cases[] = {
        {"25", "25"},           {"\"25\"", "25"},
        {"0.125", "0.125"},     {"-3", "-3"},
        {"25.0", "25"},         {"1e3", "1000"},
        {"0.1", "0.1"},         {"18446744073709551615", "18446744073709551615"},
        {"true", "1"},          {"false", "0"},
        {"\"\"", ""},           {"\"中文\"", "中文"},
        {"null", std::nullopt}, {"[1]", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonText(nlohmann::json::parse(c.json)), c.text) << c.json;
}

TEST(JsonText, ByKeyIsAbsentForMissingKeysAndNonObjects) {
    auto object = nlohmann::json::parse(R"({"count":7,"none":null})");
    EXPECT_EQ(jsonText(object, "count"), "7");
    EXPECT_EQ(jsonText(object, "none"), std::nullopt);
    EXPECT_EQ(jsonText(object, "missing"), std::nullopt);
    EXPECT_EQ(jsonText(nlohmann::json::array({1}), "count"), std::nullopt);
}

} // namespace
} // namespace platform
