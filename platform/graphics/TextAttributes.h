#pragma once

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

namespace platform {

enum NSTextAlignment {
    NSTextAlignmentLeft,
    NSTextAlignmentCenter,
    NSTextAlignmentRight,
    NSTextAlignmentJustified,
    NSTextAlignmentNatural, // left to right: left
};

enum NSLineBreakMode {
    NSLineBreakByWordWrapping,
    NSLineBreakByCharWrapping,
    NSLineBreakByClipping,
    NSLineBreakByTruncatingHead,
    NSLineBreakByTruncatingTail,
    NSLineBreakByTruncatingMiddle,
};

// How a text is drawn: the font, foreground colour and paragraph style of an attributed
// drawing call. The defaults are the platform's (12-point font, black, natural alignment,
// word wrapping).
struct TextAttributes {
    UIFont font = UIFont::systemFontOfSize(12);
    UIColor foregroundColor = UIColor::blackColor();
    NSTextAlignment alignment = NSTextAlignmentNatural;
    NSLineBreakMode lineBreakMode = NSLineBreakByWordWrapping;
    // Symbols and punctuation at their own advance instead of the full-width cell the CJK
    // family gives them (OpenType "palt"), as a password's bullets are set.
    bool proportionalWidths = false;

    bool operator==(const TextAttributes&) const = default;
};

} // namespace platform
