/*
 * Checks that format fills printf-style conversions: %f with six decimals and %d as an integer.
 * Literal and multibyte text must pass through unchanged, and a 300-character %s argument must be
 * written in full.
 */
#include "service/Format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatTest, WritesNumbersAsTheLayoutFormatsExpect) {
    const std::string longName(300, 'n');
    const struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {format("V:|-%f-[topview(==%f)]", 64.0, 2.0 / 3), "V:|-64.000000-[topview(==0.666667)]"},
        {format("H:[btn_%d][btn_%d(==%f)]", 0, 1, 93.75), "H:[btn_0][btn_1(==93.750000)]"},
        {format("%f", -0.5), "-0.500000"},
        {format("%d天前", 3), "3天前"},
        {format("H:|[view0]|"), "H:|[view0]|"},
        {format("%s", ""), ""},
        // Longer than any buffer a screen would guess.
        {format("[%s]", longName.c_str()), "[" + longName + "]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

} // namespace
