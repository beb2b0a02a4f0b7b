/*
 * Tests percentEncode, which keeps each byte the given predicate accepts and writes every other
 * byte as % followed by two upper-case hex digits. In form style a blank becomes +, but only when
 * the predicate does not keep it.
 */
#include "platform/foundation/PercentEncoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace platform {
namespace {

// The keep set of the shared web-platform cases, from space through tilde.
bool printableAscii(unsigned char c) {
    return c >= 0x20 && c < 0x7f;
}
bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}
// Keeps nothing, so every byte, letters included, is escaped.
bool nothing(unsigned char) {
    return false;
}

// The UTF-8 outputs of the web-platform-tests percent-encoding cases, whose kept set is the
// printable ASCII bytes.
TEST(PercentEncode, MatchesTheWebPlatformUtf8Cases) {
    // The source-folder macro is a string literal joined to the relative path, so the data file is
    // found from any working directory.
    std::ifstream in(TOVIRA_SOURCE_DIR "/tests/data/url/percent-encoding.json");
    ASSERT_TRUE(in);
    const auto cases = nlohmann::json::parse(in);
    int checked = 0;
    for (const auto& c : cases) {
        // Entries that are not objects, or that have no UTF-8 output, are skipped.
        if (!c.is_object() || !c["output"].contains("utf-8"))
            continue;
        const auto input = c["input"].get<std::string>();
        EXPECT_EQ(percentEncode(input, printableAscii), c["output"]["utf-8"].get<std::string>())
            << input;
        ++checked;
    }
    // Guards against a data file that yields no usable case, which would otherwise pass silently.
    EXPECT_GT(checked, 0);
}

// The table covers empty input, a kept blank in form style, escaping of +, &, = and % themselves,
// control and high bytes, and multibyte UTF-8 text escaped byte by byte.
TEST(PercentEncode, KeepsWhatTheCallerKeepsAndEscapesTheRestInUpperCase) {
    const struct {
        std::string in;
        bool (*keep)(unsigned char);
        SpaceEncoding space;
        std::string out;
    } cases[] = {
        {"", unreserved, SpaceEncoding::percent, ""},
        {"aZ09-._~", unreserved, SpaceEncoding::percent, "aZ09-._~"},
        {"a b", unreserved, SpaceEncoding::percent, "a%20b"},
        {"a b", unreserved, SpaceEncoding::plus, "a+b"},
        // A kept blank stays a blank even in form style.
        {"a b", printableAscii, SpaceEncoding::plus, "a b"},
        {"a+b&c=d%", unreserved, SpaceEncoding::plus, "a%2Bb%26c%3Dd%25"},
        {std::string("\0\x7f\xff", 3), nothing, SpaceEncoding::percent, "%00%7F%FF"},
        {"作品", unreserved, SpaceEncoding::percent, "%E4%BD%9C%E5%93%81"},
        {"Az", nothing, SpaceEncoding::plus, "%41%7A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEncode(c.in, c.keep, c.space), c.out) << c.in;
}

} // namespace
} // namespace platform
