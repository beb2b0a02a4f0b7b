#include "platform/web/HtmlDocument.h"
#include "platform/web/HtmlPageLimits.h"

#include "tests/support/ScopedSettings.h"
#include "tests/support/WebViewTesting.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace platform;
using testsupport::repeat;

namespace {

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

std::size_t bound(const std::string& html) {
    return htmlDepthBound(html, kUnlimited);
}

// The depth the engine builds from the page (small pages only: it recurses).
std::size_t built(const std::string& html) {
    const HtmlDocument page(html, "http://host.example/", CGSizeMake(300, 500), nullptr);
    return page.elementDepth();
}

// Pages whose markup does not say how deep they are built: misnested, unclosed, hidden in
// comments and raw text, or in SVG. The bound never lies below what the engine builds,
// and it grows with the repetitions wherever the built depth grows.
TEST(WebViewPageDepthTest, TheBoundIsNeverBelowTheBuiltDepth) {
    struct Case {
        std::string name;
        std::string piece; // repeated
        bool grows;        // the built page gets deeper with each repetition
    };
    const std::vector<Case> cases = {
        {"nested divs", "<div>", true},
        {"closed siblings", "<div><p>text</p></div>", false},
        {"void elements", "<br><img src=x><input><hr>", false},
        {"a slash does not close an HTML element", "<div/>", true},
        {"a slash closes an SVG element", "<svg><path d='M0 0'/></svg>", false},
        {"end tags of other elements", "<span><div></span>", true},
        {"an unknown end tag closes the nearest unknown element", "<x><y></x>", true},
        {"formatting reopened after a block's end", "<div><b id=x></div>x", true},
        {"a heading's end closes the nearest heading", "<h1><span><h2></h1>", true},
        {"a form's end leaves what is above it", "<form><span></form>", true},
        {"body's end closes nothing", "<body><span></body>", true},
        {"unclosed list items", "<ul><li>a<li>b</ul>", false},
        {"unclosed paragraphs", "<p>a<p>b<div>c</div>", false},
        {"cells of tables", "<table><tr><td>a<td>b</table>", false},
        {"cells without rows", "<table><td>x</table>", false},
        {"comments", "<!-- <div><div> --><!--><!---><p>x</p>", false},
        {"markup in a style", "<style>div { color: red } <div><div></style>", false},
        {"markup in a textarea", "<textarea><div></textarea>", false},
        {"an end tag in a comment of a script",
         "<script><!--<script></script><!--</script><span>-->", true},
        {"a comment of a raw text", "<style><!--</style><span>--></style>", true},
        {"leaving SVG by an HTML element", "<svg><g><div><x/>", true},
        {"CDATA in SVG", "<svg><![CDATA[ <div> ]]></svg>", false},
        {"a select takes no SVG", "<select><svg><template/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ten = repeat(c.piece, 10);
        const std::string twenty = repeat(c.piece, 20);
        EXPECT_GE(bound(ten), built(ten));
        EXPECT_GE(bound(twenty), built(twenty));
        if (c.grows)
            EXPECT_GE(bound(twenty), bound(ten) + 10);
        else
            EXPECT_EQ(bound(twenty), bound(ten));
    }
    // An end tag of a paragraph that is not open makes an empty one, which a style may give
    // a ::before box with text.
    for (const int times : {1, 10}) {
        const std::string page =
            "<style>p::before { content: \"a\" }</style>" + repeat("<span></p>", times);
        EXPECT_GE(bound(page), built(page));
    }
    // Inside SVG the parser leaves open an element whose end tag has a space after its name.
    for (const int times : {10, 20}) {
        const std::string page = "<svg>" + repeat("<g></g >", times);
        EXPECT_GE(bound(page), built(page));
        EXPECT_GE(bound(page), static_cast<std::size_t>(times));
    }
}

// Each table in a table's cell multiplies the engine's layout time.
TEST(WebViewPageDepthTest, TablesNestedBeyondEightAreRefused) {
    for (const std::string cell : {"<td>", "<tr><td>", "<tbody><tr><td><div>"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(checkHtmlPage(repeat("<table>" + cell, 8) + "x"), HtmlPageVerdict::Accepted);
        EXPECT_EQ(checkHtmlPage(repeat("<table>" + cell, 9) + "x"), HtmlPageVerdict::TooDeep);
        EXPECT_EQ(bound(repeat("<table>" + cell, 9)), kUnlimited);
    }
    EXPECT_EQ(checkHtmlPage(repeat("<table><td>x</table>", 100)), HtmlPageVerdict::Accepted)
        << "tables side by side";
}

TEST(WebViewPageDepthTest, TheScanStopsOnceTheBoundPassesTheLimit) {
    const std::string deep = repeat("<div>", 100000);
    EXPECT_EQ(bound(deep), 100000 + bound(""));
    EXPECT_EQ(htmlDepthBound(deep, 50), 51u);
    EXPECT_EQ(htmlDepthBound("", 50), bound(""));
}

// A page beyond the limits is not read: the page stays empty, whatever it holds.
TEST(WebViewPageDepthTest, APageBeyondTheLimitsIsNotRead) {
    ScopedSettings settings;
    settings.changePlatform([](auto& s) {
        s.maxPageBytes = 1000;
        s.maxPageDepth = 40;
    });
    const auto within = "<p>text</p>" + repeat("<div>", 30);
    const auto deep = "<p>text</p>" + repeat("<div>", 40);
    const auto large = "<p>text</p>" + std::string(1000, ' ');
    EXPECT_EQ(checkHtmlPage(within), HtmlPageVerdict::Accepted);
    EXPECT_EQ(checkHtmlPage(deep), HtmlPageVerdict::TooDeep);
    EXPECT_EQ(checkHtmlPage(large), HtmlPageVerdict::TooLarge);
    EXPECT_GT(built(within), 30u);
    EXPECT_EQ(built(deep), 0u);
    EXPECT_EQ(built(large), 0u);
}

} // namespace
