/*
 * Checks the layout limits on HtmlDocument directly, with no web view or network involved. Column
 * spans above 1000 are clamped to 1000. Page shapes are read at a limit, where they must lay out,
 * and one step beyond it, where they must be refused with nothing kept or drawn. Only the items of
 * a single numbered list count toward the list-item limit. read() builds each document in a
 * 300x500 area with a null final argument.
 */
#include "platform/graphics/RecordingContext.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/HtmlPageLimits.h"

#include "tests/support/ScopedSettings.h"
#include "tests/support/WebViewTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using testsupport::repeat;

namespace {

HtmlDocument read(const std::string& html) {
    // Every document in this file uses the same base address and the same 300x500 area, so content
    // sizes can be compared.
    return HtmlDocument(html, "http://host.example/", CGSizeMake(300, 500), nullptr);
}

// HTML reads colspan up to 1000: a cell that asks for more spans 1000 columns, whatever
// the number (each empty column still takes the table's border spacing).
TEST(WebViewLayoutLimitsTest, ColumnSpansAreClampedAsHtmlClampsThem) {
    // Width of a table with a single cell of the given colspan.
    const auto width = [](const std::string& colspan) {
        return read("<table><tr><td colspan=\"" + colspan + "\">x</td></tr></table>")
            .contentSize()
            .width;
    };
    const double widest = width("1000");
    // 1000 columns are wider than 999, so the clamp is at 1000 and not below it.
    EXPECT_GT(widest, width("999"));
    // The values include one just past 1000, a leading space with a plus sign, and a number that
    // overflows 64 bits. Each must give the width of exactly 1000 columns.
    for (const char* colspan : {"1001", "100000", " +2147483647", "99999999999999999999"}) {
        SCOPED_TRACE(colspan);
        EXPECT_EQ(width(colspan), widest);
    }
}

// Shapes that make the engine's work grow faster than the page, each at its limit (laid
// out) and one step beyond it (left empty, as a page beyond the size and depth limits).
TEST(WebViewLayoutLimitsTest, APageBeyondALayoutLimitStaysEmpty) {
    struct Case {
        std::string name;
        std::function<void(PlatformSettings&)> limit;
        // Every page generator is called with 0 for the accepted page and 1 for the refused page.
        std::function<std::string(std::size_t)> page; // at the limit for 0, beyond for 1
        HtmlPageVerdict beyond;
    };
    const auto rows = [](const std::string& row, std::size_t count) { return repeat(row, count); };
    const std::vector<Case> cases = {
        {"a wide cell over many rows", [](auto& s) { s.maxPageTableCells = 3000; },
         [&](std::size_t more) {
             // A 1000-column first row plus 2 single-cell rows makes 3 rows of 1000, that is 3000
             // cells at the limit. One more row makes 4000.
             return "<table><tr><td colspan=1000>x</td></tr>" +
                    rows("<tr><td>y</td></tr>", 2 + more) + "</table>";
         },
         HtmlPageVerdict::TooComplex},
        {"rows spanned down a table", [](auto& s) { s.maxPageTableCells = 3000; },
         [&](std::size_t more) {
             // The cell spans the first row and the rows below it, so the grid stays 1000 columns
             // wide as rows are added.
             return "<table><tr><td colspan=1000 rowspan=65534>x</td></tr>" +
                    rows("<tr><td>y</td></tr>", 1 + more) + "</table>";
         },
         HtmlPageVerdict::TooComplex},
        {"a table made by styles", [](auto& s) { s.maxPageTableCells = 30; },
         [&](std::size_t more) {
             // Three style-made rows of 10 cells give 30 cells at the limit. A fourth row gives
             // 40.
             return "<style>.t{display:table}.r{display:table-row}.c{display:table-cell}</style>"
                    "<div class=t>" +
                    rows("<div class=r>" + repeat("<div class=c>x</div>", 10) + "</div>",
                         3 + more) +
                    "</div>";
         },
         HtmlPageVerdict::TooComplex},
        {"floats", [](auto& s) { s.maxPageFloats = 10; },
         [](std::size_t more) {
             // 10 floats at the limit, 11 beyond it.
             return "<style>i { float: left }</style>" + repeat("<i>x</i>", 10 + more);
         },
         HtmlPageVerdict::TooComplex},
        {"a numbered list", [](auto& s) { s.maxPageListItems = 10; },
         [](std::size_t more) { return "<ol>" + repeat("<li>x</li>", 10 + more) + "</ol>"; },
         HtmlPageVerdict::TooComplex},
        {"a list numbered by its style", [](auto& s) { s.maxPageListItems = 10; },
         [](std::size_t more) {
             return "<ul style='list-style-type: lower-roman'>" + repeat("<li>x</li>", 10 + more) +
                    "</ul>";
         },
         HtmlPageVerdict::TooComplex},
        {"content of ::before in every element", [](auto& s) { s.maxPageWords = 600; },
         [](std::size_t more) {
             // The ten paragraphs each get 1 repetition of "word " at the limit. Beyond it they
             // each get 61, that is 610 in all, above 600.
             return "<style>p::before { content: \"" + repeat("word ", 1 + 60 * more) +
                    "\" }</style>" + repeat("<p>x</p>", 10);
         },
         HtmlPageVerdict::TooManyElements},
        {"attribute values as content of ::after", [](auto& s) { s.maxPageWords = 600; },
         [](std::size_t more) {
             // The text comes from each paragraph's title attribute. The counts are the same as in
             // the ::before case.
             return "<style>p::after { content: attr(title) }</style>" +
                    repeat("<p title='" + repeat("word ", 1 + 60 * more) + "'>x</p>", 10);
         },
         HtmlPageVerdict::TooManyElements},
        {"style rules times elements", [](auto& s) { s.maxPageStyleWork = 50000; },
         [](std::size_t more) {
             // 10 rules times 100 elements gives 1000 at the limit. 1000 rules times 100 gives
             // 100000, beyond 50000.
             std::string sheet;
             for (std::size_t i = 0; i < 10 + 990 * more; ++i)
                 sheet += ".rule" + std::to_string(i) + " { color: red }\n";
             return "<style>" + sheet + "</style>" + repeat("<i>x</i>", 100);
         },
         HtmlPageVerdict::TooComplex},
        {"long declarations read for every element", [](auto& s) { s.maxPageStyleWork = 50000; },
         [](std::size_t more) {
             // 10 declarations times 100 elements at the limit. 3010 times 100 beyond it.
             return "<style>i { " + repeat("color: red; ", 10 + 3000 * more) + "}</style>" +
                    repeat("<i>x</i>", 100);
         },
         HtmlPageVerdict::TooComplex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSettings settings;
        settings.changePlatform(c.limit);
        // The accepted page must really build elements, not just pass the check.
        const HtmlDocument within = read(c.page(0));
        EXPECT_EQ(within.verdict(), HtmlPageVerdict::Accepted);
        EXPECT_GT(within.builtMeasure().elements, 0u);
        HtmlDocument beyond = read(c.page(1));
        EXPECT_EQ(beyond.verdict(), c.beyond);
        // A refused page keeps no elements, keeps its content size equal to the 300x500 area, and
        // draws nothing.
        EXPECT_EQ(beyond.builtMeasure().elements, 0u) << "nothing kept";
        EXPECT_EQ(beyond.contentSize(), CGSizeMake(300, 500));
        RecordingContext context;
        beyond.draw(context, CGRectMake(0, 0, 300, 500));
        EXPECT_TRUE(context.ops().empty());
    }
}

// Lists that number nothing, and numbered lists side by side, cost no more than their
// items.
TEST(WebViewLayoutLimitsTest, OnlyItemsOfOneNumberedListCount) {
    ScopedSettings settings;
    // A bulleted list of 50 items numbers nothing, and each of the five numbered lists holds
    // exactly the limit of 10, so both pages are accepted.
    settings.changePlatform([](auto& s) { s.maxPageListItems = 10; });
    for (const std::string& page : {"<ul>" + repeat("<li>x</li>", 50) + "</ul>",
                                    repeat("<ol>" + repeat("<li>x</li>", 10) + "</ol>", 5)}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(read(page).verdict(), HtmlPageVerdict::Accepted);
    }
}

} // namespace
