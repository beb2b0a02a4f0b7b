#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DevServiceTestSupport.h"
#include "devservice/Fields.h"
#include "devservice/Signing.h"

namespace devservice {
namespace {

// Digests from an independent tool (sha1sum), so that a fault in either the service's
// helper or the tests' own one is caught.
TEST(Sha1Test, KnownDigests) {
    const struct {
        std::string text;
        std::string digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"作品", "f394cdc91dd8ad284495968e5e4f8aa8a7aab578"}, // six UTF-8 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha1Hex(c.text), c.digest) << c.text;
        EXPECT_EQ(testing::sha1(c.text), c.digest) << c.text;
    }
}

TEST(SignatureTest, WorksHeadKnownVector) {
    EXPECT_EQ(worksSignature("TOVIRADEVAPIKEY", "tovrn", "1452018600000",
                             "3f9c2a7be81d46c05a7e9b13c2d48f6a0b5e71c9"),
              "5a9e37557040db3c6a78556b63e206b2e240c220");
}

TEST(SignatureTest, StatisticsEncodeKnownVectorInAnyOrder) {
    std::vector<std::string> texts{"100042", "1452018600000", "2077", "5f1e2d3c4b5a69788796a5b4",
                                   "toviradevsigning"};
    do {
        EXPECT_EQ(statisticsEncode(texts), "7729627917f3134440f81e13af81ff8a386e5589");
    } while (std::next_permutation(texts.begin(), texts.end()));
}

TEST(SignatureTest, StatisticsEncodeOrdersBytesAsUnsigned) {
    // "é" begins with the byte 0xC3, which sorts after every ASCII letter.
    EXPECT_EQ(statisticsEncode({"é", "z", "Z"}), sha1Hex("Zzé"));
    // Lexicographic, not numeric: "10" before "9"; a prefix first.
    EXPECT_EQ(statisticsEncode({"9", "10", "1"}), sha1Hex("1109"));
}

// The WHATWG cases of application/x-www-form-urlencoded parsing. The service keeps the bytes
// that were sent instead of replacing invalid UTF-8, so the cases that expect U+FFFD are left out.
TEST(FieldsTest, DecodeFormFollowsWhatwgCases) {
    std::ifstream file(TOVIRA_SOURCE_DIR "/tests/data/url/urlencoded-parser-data.json");
    ASSERT_TRUE(file) << "missing " TOVIRA_SOURCE_DIR "/tests/data/url/urlencoded-parser-data.json";
    const auto cases = nlohmann::json::parse(file);
    int checked = 0;
    for (const auto& c : cases) {
        const std::string expectedText = c["output"].dump();
        if (expectedText.find("\xEF\xBF\xBD") != std::string::npos) {
            continue;
        }
        Fields expected;
        for (const auto& pair : c["output"]) {
            expected.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
        EXPECT_EQ(decodeForm(c["input"].get<std::string>()), expected) << c["input"];
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(FieldsTest, DecodeFormKeepsWhatAClientMustNotLose) {
    const struct {
        std::string input;
        Fields expected;
    } cases[] = {
        {"password=a%26b%3Dc+d", {{"password", "a&b=c d"}}},
        {"name=%E4%BD%9C%E5%93%81", {{"name", "作品"}}},
        {"bad=%zz%4", {{"bad", "%zz%4"}}},
        {"%2B=%25", {{"+", "%"}}},
        {"b=2&a=1&b=3", {{"b", "2"}, {"a", "1"}, {"b", "3"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeForm(c.input), c.expected) << c.input;
    }
    EXPECT_EQ(percentDecode("a+b%20c", false), "a+b c");
}

TEST(FieldsTest, ParseCookies) {
    EXPECT_EQ(parseCookies("a=1; b=2"), (Fields{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(parseCookies(" s = x=y ;novalue; ;c="), (Fields{{"s", "x=y"}, {"c", ""}}));
    EXPECT_TRUE(parseCookies("").empty());
}

TEST(FieldsTest, LookupTakesTheFirstAndHeadersIgnoreCase) {
    const Fields fields{{"a", "1"}, {"Content-Type", "x"}, {"a", "2"}};
    EXPECT_EQ(fieldValue(fields, "a"), "1");
    EXPECT_EQ(fieldValue(fields, "content-type"), std::nullopt);
    EXPECT_EQ(headerValue(fields, "content-type"), "x");
    EXPECT_EQ(headerValue(fields, "missing"), std::nullopt);
}

} // namespace
} // namespace devservice
