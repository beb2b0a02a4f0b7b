/*
 * Tests text measuring and layout: sizeWithFont for one line, and the fall back to the system font
 * when fontWithName names a family that is absent. It checks the wrapping and line limits of
 * TextLayout. It checks that cachedTextLayout gives the same sizes as freshly built layouts,
 * including while many entries push older ones out. Tests that capture log lines install a sink
 * with setLogSink and put the previous one back before asserting.
 */
#include "platform/foundation/Log.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(TextTest, OneLineSizes) {
    const UIFont font = UIFont::systemFontOfSize(17);
    // The empty string measures zero in both dimensions.
    EXPECT_EQ(sizeWithFont("", font), CGSizeZero);

    const CGSize one = sizeWithFont("用", font);
    const CGSize two = sizeWithFont("用用", font);
    // A CJK glyph is one em wide; a line is taller than the size of the font.
    EXPECT_NEAR(one.width, 17, 0.5);
    EXPECT_NEAR(two.width, 2 * one.width, 0.01);
    EXPECT_GT(one.height, 17);
    // Line height depends on the font, not on how many glyphs the line holds.
    EXPECT_EQ(two.height, one.height);

    // Sizes follow the point size, whatever the target's scale.
    EXPECT_NEAR(sizeWithFont("网络异常", UIFont::systemFontOfSize(34)).width,
                2 * sizeWithFont("网络异常", font).width, 0.05);
    // The same text in the bold system font at the same size is wider.
    EXPECT_GT(sizeWithFont("Tovira 1.0", UIFont::boldSystemFontOfSize(17)).width,
              sizeWithFont("Tovira 1.0", font).width);
}

TEST(TextTest, MissingFontFallsBackToTheSystemFontAndSaysSoOnce) {
    std::vector<std::string> lines;
    // setLogSink returns the sink it replaced; it is put back before any assertion, so a failing
    // ASSERT cannot leave the capture installed.
    auto previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const UIFont missing = UIFont::fontWithName("冬青黑体", 27);
    const UIFont again = UIFont::fontWithName("冬青黑体", 12);
    const UIFont present = UIFont::fontWithName(UIFont::systemFamilyName(), 12);
    setLogSink(previous);

    EXPECT_EQ(missing, UIFont::systemFontOfSize(27));
    EXPECT_EQ(again.familyName(), UIFont::systemFamilyName());
    EXPECT_EQ(present, UIFont::systemFontOfSize(12));
    // Two sizes of the same missing family produce only one log line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("冬青黑体"), std::string::npos);
}

TEST(TextTest, WrappingLimitsAndTruncation) {
    TextAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(10);
    const std::string text = "网络异常,请检查网络网络异常,请检查网络";
    const double line = sizeWithAttributes("用", attributes).height;

    TextLayout layout(text, attributes);
    // Without a width the whole text stays on one line.
    EXPECT_EQ(layout.lineCount(), 1);
    layout.setWidth(40); // four glyphs a line
    const int lines = layout.lineCount();
    // The text holds twenty characters, most of them one em of 10 wide, so at four glyphs a line
    // it needs at least five lines.
    EXPECT_GE(lines, 5);
    EXPECT_NEAR(layout.size().height, lines * line, 0.5);
    EXPECT_LE(layout.size().width, 40);

    // The first argument caps the number of lines and the second the height; 0 leaves that limit
    // off.
    layout.limitLines(2, 0);
    EXPECT_EQ(layout.lineCount(), 2);
    EXPECT_NEAR(layout.size().height, 2 * line, 0.5);

    // Only the lines that fit the height, but always one.
    layout.limitLines(0, 3.5 * line);
    EXPECT_EQ(layout.lineCount(), 3);
    layout.limitLines(0, 1);
    EXPECT_EQ(layout.lineCount(), 1);

    // Tail truncation still yields exactly two lines of two lines' height.
    attributes.lineBreakMode = NSLineBreakByTruncatingTail;
    TextLayout truncated(text, attributes);
    truncated.setWidth(40);
    truncated.limitLines(2, 0);
    EXPECT_EQ(truncated.lineCount(), 2);
    EXPECT_NEAR(truncated.size().height, 2 * line, 0.5);
}

TEST(TextTest, CachedLayoutsAreTheFreshOnesForTheSameTextAttributesAndBox) {
    TextAttributes small;
    small.font = UIFont::systemFontOfSize(10);
    TextAttributes big = small;
    big.font = UIFont::systemFontOfSize(20);
    const std::string text = "第1层 and a longer text that wraps";

    const CGSize fresh = TextLayout(text, small).size();
    EXPECT_EQ(cachedTextLayout(text, small).size(), fresh);
    // Asking again with the same text and attributes returns the same object, not just an equal
    // one.
    EXPECT_EQ(&cachedTextLayout(text, small), &cachedTextLayout(text, small));
    EXPECT_NE(cachedTextLayout(text, big).size(), fresh) << "another font, another layout";

    TextLayout wrapped(text, small);
    wrapped.setWidth(40);
    wrapped.limitLines(0, 0);
    // The third argument is a wrapping width, and the entry equals a fresh layout given that width
    // with no line or height limit.
    EXPECT_EQ(cachedTextLayout(text, small, 40).size(), wrapped.size());
    EXPECT_GT(cachedTextLayout(text, small, 40).lineCount(), 1);
    EXPECT_EQ(cachedTextLayout(text, small).lineCount(), 1) << "the one-line entry is kept apart";
}

// Far more texts than the cache keeps, some asked again while others push them out: every
// answer is still the layout of what was asked, never one that was let go.
TEST(TextTest, CachedLayoutsStayRightWhileOldOnesAreLetGo) {
    TextAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(10);
    const std::string kept = "asked every round";
    const CGSize keptSize = TextLayout(kept, attributes).size();
    for (int i = 0; i < 600; ++i) {
        // The text is 1 to 40 copies of one letter and repeats every 520 rounds; because 520
        // leaves 1 when divided by 3, a repeated text comes back with the other width choice.
        const std::string text(static_cast<std::size_t>(1 + i % 40),
                               static_cast<char>('a' + i % 26));
        // Every third round asks for a 30-point box; the others pass -1, which must give the same
        // result as a layout never given a width.
        const double width = i % 3 == 0 ? 30.0 : -1.0;
        TextLayout fresh(text, attributes);
        if (width >= 0) {
            fresh.setWidth(width);
            fresh.limitLines(0, 0);
        }
        ASSERT_EQ(cachedTextLayout(text, attributes, width).size(), fresh.size()) << i;
        // The kept text is asked for every round while the other entries push older ones out, and
        // its answer must stay right throughout.
        ASSERT_EQ(cachedTextLayout(kept, attributes).size(), keptSize) << i;
    }
}

} // namespace
