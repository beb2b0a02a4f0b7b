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
};

// The page against platformSettings().maxPageBytes and maxPageDepth.
HtmlPageVerdict checkHtmlPage(std::string_view html);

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
