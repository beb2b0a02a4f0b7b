/*
 * Tests the SHA-1 helpers and the entry trimming of the service algorithms. getSha1String is
 * checked against the NIST short- and long-message vector files and against fixed 40-character
 * lowercase hex digests. encodeSecurity is checked to sort its texts by character codes before
 * hashing their concatenation. cutOutTime is checked to drop the first five characters of each
 * entry's string time field in place, leaving other fields and non-object elements as they are.
 */
#include "service/XHAlgorithm.h"

#include "tests/support/NistSha1Vectors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads the named response file through the test support loader and compares each message's
// digest, tagging any failure with the file name and the vector's bit length.
void checkVectorFile(const std::string& name) {
    const auto vectors = tovira::testing::nistSha1Vectors(name);
    for (const auto& v : vectors)
        EXPECT_EQ(getSha1String(v.message), v.digest) << name << " Len " << v.bits;
    // The loop alone passes when it reads zero vectors, so a missing or truncated file would go
    // unnoticed without this size check.
    EXPECT_GT(vectors.size(), 60u) << name;
}

TEST(GetSha1String, MatchesTheNistVectors) {
    checkVectorFile("SHA1ShortMsg.rsp");
    checkVectorFile("SHA1LongMsg.rsp");
}

TEST(GetSha1String, DigestsAllUtf8BytesInLowerCaseHex) {
    EXPECT_EQ(getSha1String(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(getSha1String("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Two Chinese characters are six UTF-8 bytes.
    EXPECT_EQ(getSha1String("中文"), getSha1String(std::string("\xe4\xb8\xad\xe6\x96\x87", 6)));
    // Every byte must reach the hash: a digest of the first character alone must differ from the
    // digest of both.
    EXPECT_NE(getSha1String("中文"), getSha1String("中"));
}

TEST(EncodeSecurity, SortsByCharacterCodesBeforeJoining) {
    const std::vector<std::string> texts = {"1765692701123", "100042", "zeta", "5f1e", "0"};
    // Character by character, "0" < "100042" < "1765692701123" < "5f1e" < "zeta", because '0' <
    // '1' < '5' < 'z' and "100042" differs from the stamp at its second character, '0' against
    // '7'.
    const std::string expected = getSha1String("0100042176569270112350f1ezeta");
    // Lexicographic, not numeric: the six-digit nonce sorts before the 13-digit stamp.
    EXPECT_NE(expected, getSha1String("0176569270112310004250f1ezeta"));
    EXPECT_EQ(encodeSecurity(texts), getSha1String("0"
                                                   "100042"
                                                   "1765692701123"
                                                   "5f1e"
                                                   "zeta"));
    // Input order must not matter, since the texts are sorted before they are joined.
    EXPECT_EQ(encodeSecurity({"zeta", "0", "5f1e", "100042", "1765692701123"}),
              encodeSecurity(texts));
    // A prefix sorts first.
    EXPECT_EQ(encodeSecurity({"ab", "a"}), getSha1String("aab"));
}

TEST(CutOutTime, DropsTheYearInPlaceAndKeepsOrder) {
    // Covers a full time string, a missing key, a time of exactly five characters, a non-string
    // time, a non-object element and a later duplicate of the first entry, each of which must be
    // handled on its own.
    auto entries = nlohmann::json::parse(R"([
        {"time":"2026-12-14 05","count":3},
        {"count":4},
        {"time":"2026","count":5},
        {"time":17},
        "not an entry",
        {"time":"2026-12-14 05","count":6}
    ])");
    auto result = cutOutTime(entries);
    ASSERT_EQ(result.size(), 6u);
    EXPECT_EQ(result[0]["time"], "12-14 05");
    EXPECT_FALSE(result[1].contains("time"));
    // Exactly five characters leave an empty string, and the key is kept.
    EXPECT_EQ(result[2]["time"], "");
    EXPECT_EQ(result[3]["time"], 17);
    EXPECT_EQ(result[4], "not an entry");
    EXPECT_EQ(result[5]["count"], 6);
    // The given entries changed too.
    EXPECT_EQ(entries[0]["time"], "12-14 05");
}

TEST(CutOutTime, DropsFiveCharactersNotFiveBytes) {
    const struct {
        const char* time;
        const char* cut;
    } cases[] = {
        {"2026-12-14 05", "12-14 05"},
        {"二〇二六年十二月十四日 05", "十二月十四日 05"},
        {"２０２６－12-14 05", "12-14 05"},
        {"2026年12-14 05", "12-14 05"},
        {"202六", ""},
        {"😀😀😀😀😀x", "x"},
        {"\xff\xfe\xfd\xfc\xfb"
         "ab",
         "ab"}, // no UTF-8: each byte counts as one
    };
    for (const auto& c : cases) {
        // Each case gets a fresh one-element array. The full-width digits and the Chinese numerals
        // show that characters are counted, whatever they are, and not bytes or ASCII digits.
        auto entries = nlohmann::json::array({{{"time", c.time}}});
        EXPECT_EQ(cutOutTime(entries)[0]["time"], c.cut) << c.time;
    }
}

// An array with no elements and an object that is not an array both give an empty result.
TEST(CutOutTime, OfAnEmptyOrNonListIsEmpty) {
    auto empty = nlohmann::json::array();
    EXPECT_TRUE(cutOutTime(empty).empty());
    auto object = nlohmann::json::object();
    EXPECT_TRUE(cutOutTime(object).empty());
}

} // namespace
