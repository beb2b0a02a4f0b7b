#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The layout engine builds, styles, lays out and frees a page by recursion over its
// elements, and its parser slows down with every level of nesting; a page nested deep
// enough freezes and then crashes it. A page is therefore measured before the engine sees
// it: its size, and the depth of its elements as the HTML parser will build them.

enum class HtmlPageVerdict {
    Accepted,
    TooLarge,
    TooDeep,
    TooManyElements, // more elements, or words and spaces, than the engine may build
    TooComplex,      // more layout work than a page may give (HtmlLayoutLimits)
};

// The page against platformSettings().maxPageBytes, maxPageDepth, maxPageElements and
// maxPageWords.
HtmlPageVerdict checkHtmlPage(std::string_view html);

// What the engine builds from a page, bounded from above by one reading of its text.
struct HtmlPageMeasure {
    std::size_t depth = 0;    // as htmlDepthBound
    std::size_t elements = 0; // elements, those the parser adds included, and comments
    std::size_t words = 0;    // pieces of text, as htmlWordBound counts them
};

// The measure of `html`. The scan stops as soon as one count passes its bound in
// `stopAbove` (returning a value above it); all three are exact upper bounds otherwise.
HtmlPageMeasure measureHtmlPage(std::string_view html, const HtmlPageMeasure& stopAbove);

// An upper bound of the pieces the engine cuts a text into, a box each: every space, every
// run of ASCII letters and digits (a line never breaks inside one), every other character.
std::size_t htmlWordBound(std::string_view text);

// An upper bound of the element depth that the HTML parser builds from `html`, counting
// the elements it adds by itself (html, body, table rows) and the leaves. The scan reads
// the text once, without recursion, and stops as soon as the bound passes `stopAbove`
// (returning a value above it), so its cost is linear in the text for a fixed limit. It
// errs on the high side: misnested or unusual markup may count deeper than it is built.
// A page that the engine could not lay out in time whatever its depth (tables nested more
// than 8 deep) and markup the scan cannot follow (MathML's mixed content, SVG nested more
// than 64 deep) count as the largest size_t.
std::size_t htmlDepthBound(std::string_view html, std::size_t stopAbove);

} // namespace platform
