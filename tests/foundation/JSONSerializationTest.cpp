/*
 * Tests JSONSerialization's parsing into nlohmann::json values. It covers which texts are
 * accepted, the NSCocoaErrorDomain error a failure carries, the nesting limit taken from platform
 * settings, and a depth check that does not recurse. It also runs a public parsing corpus and
 * checks how jsonText turns scalars into the text a model stores.
 */
#include "platform/foundation/JSONSerialization.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

TEST(JSONSerialization, ReadsObjectsAndListsAsChangeableValues) {
    // The result can be edited in place through operator[], which the assignment below depends on.
    auto value = JSONSerialization::JSONObjectWithData(R"({"data":[{"time":"2026-12-14 05"}]})");
    ASSERT_TRUE(value);
    (*value)["data"][0]["time"] = "12-14 05";
    EXPECT_EQ((*value)["data"][0]["time"], "12-14 05");
}

TEST(JSONSerialization, RefusesWhatIsNotAJsonObjectOrListWithAnError) {
    // Valid JSON scalars such as "25", "\"text\"" and null are refused, because only an object or
    // a list is read. Truncated text and trailing text also fail.
    for (const char* body : {"", "not json", "25", "\"text\"", "null", "{\"a\":1", "{} {}"}) {
        NSError error;
        EXPECT_FALSE(JSONSerialization::JSONObjectWithData(body, &error)) << body;
        EXPECT_EQ(error.domain, NSCocoaErrorDomain) << body;
        EXPECT_NE(error.code, 0) << body;
    }
}

std::string nested(std::size_t depth, const std::string& open, const std::string& close,
                   const std::string& inner = "1") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(JSONSerialization, TextNestedBeyondTheLimitFailsAsMalformedTextDoes) {
    const std::size_t limit = platformSettings().maxJsonDepth;
    ASSERT_GE(limit, 16u);
    NSError malformed;
    // This known syntax error supplies the domain, code and message that every too-deep case must
    // match exactly.
    ASSERT_FALSE(JSONSerialization::JSONObjectWithData("{\"a\":1", &malformed));
    const struct {
        std::string body;
        bool read;
    } cases[] = {
        {nested(limit, "[", "]"), true},
        {nested(limit - 1, "{\"k\":", "}", "[]"), true},
        {nested(limit + 1, "[", "]"), false},
        {nested(limit, "{\"k\":", "}", "[]"), false},
        {nested(100000, "[", "]"), false},
        {nested(100000, "{\"k\":", "}"), false},
        {std::string(100000, '['), false},
        // Brackets inside strings are text, escaped quotes included.
        {"[\"" + std::string(100000, '[') + "\"]", true},
        {"[\"\\\"" + std::string(100000, '{') + "\\\\\"]", true},
        {"[\"\\\\\"," + nested(limit, "[", "]") + "]", false},
    };
    // nested(limit - 1, object, "[]") reaches limit levels and passes, while one more object makes
    // limit + 1 and fails. In the last two cases an escaped quote stays inside the string, but an
    // escaped backslash lets the next quote close it. The final case is therefore an outer list
    // around limit lists, which is one level too many.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 24) + " (" + std::to_string(c.body.size()) + " bytes)");
        NSError error;
        const auto value = JSONSerialization::JSONObjectWithData(c.body, &error);
        EXPECT_EQ(value.has_value(), c.read);
        if (!c.read) {
            EXPECT_EQ(error.domain, malformed.domain);
            EXPECT_EQ(error.code, malformed.code);
            EXPECT_EQ(error.message, malformed.message);
        }
        // parseJSONText must agree with JSONObjectWithData on every case; is_discarded marks a
        // failure.
        EXPECT_EQ(parseJSONText(c.body).is_discarded(), !c.read);
    }
    // The limit is a setting.
    ScopedSettings settings;
    // With the limit at 3, "[[[1]]]" has exactly three levels and is read, while four levels are
    // refused.
    settings.changePlatform([](auto& s) { s.maxJsonDepth = 3; });
    EXPECT_TRUE(JSONSerialization::JSONObjectWithData("[[[1]]]"));
    EXPECT_FALSE(JSONSerialization::JSONObjectWithData("[[[[1]]]]"));
}

TEST(JSONSerialization, DepthOfAValueIsMeasuredWithoutRecursion) {
    // Builds 100000 levels in a loop, moving each inner value into its new outer array rather than
    // copying it.
    nlohmann::json deep = 1;
    for (int i = 0; i < 100000; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_FALSE(jsonDepthWithin(deep, 256));
    EXPECT_TRUE(jsonDepthWithin(deep, 100000));
    // A scalar has depth 0, while even an empty object counts as one level. In mixed, the outer
    // object, "a", the inner object and "b" make four levels.
    EXPECT_TRUE(jsonDepthWithin(7, 0));
    EXPECT_FALSE(jsonDepthWithin(nlohmann::json::object(), 0));
    const auto mixed = nlohmann::json::parse(R"({"a":[1,{"b":[]}],"c":{}})");
    EXPECT_TRUE(jsonDepthWithin(mixed, 4));
    EXPECT_FALSE(jsonDepthWithin(mixed, 3));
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
        // Files starting with n_ must be refused and files starting with y_ accepted. Other .json
        // files are read and counted but their result is not checked.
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
    // Numbers print in their shortest form, so 25.0 becomes "25" and 1e3 becomes "1000", and
    // booleans become "1" and "0". Null, lists and objects give no text.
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
