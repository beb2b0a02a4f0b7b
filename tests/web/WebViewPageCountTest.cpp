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

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

HtmlPageMeasure bound(const std::string& html) {
    return measureHtmlPage(html, {kAll, kAll, kAll});
}

HtmlPageMeasure built(const std::string& html) {
    return HtmlDocument(html, "http://host.example/", CGSizeMake(300, 500), nullptr).builtMeasure();
}

// The elements and the pieces of text counted before reading are never fewer than those
// the engine builds, and grow with the page wherever the built ones grow.
TEST(WebViewPageCountTest, TheCountsAreNeverBelowWhatTheEngineBuilds) {
    struct Case {
        std::string name;
        std::string piece; // repeated
    };
    const std::vector<Case> cases = {
        {"words and spaces", "<p>one two  three</p>\n"},
        {"Chinese text, a piece a character", "<p>扫码查看春季新品，转发给好友。</p>"},
        {"punctuation and digits", "<p>a-b/c,d 12:30 x.y@z (1)</p>"},
        {"character references", "<p>&lt;a&gt; &amp; &#x4e00;&nbsp;b</p>"},
        {"text outside any element", "loose text "},
        {"a '<' that starts no tag", "<p>1 < 2 <3</p>"},
        {"void and unclosed elements", "<br><img src=x><li>item<p>para"},
        {"comments", "<!-- c --><p>x</p><!---->"},
        {"raw text", "<textarea>a b <p> c</textarea><title>t t</title>"},
        {"a table the parser completes", "<table><td>a b<td>c</table>"},
        {"SVG", "<svg><g><text>a b</text></g></svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ten = repeat(c.piece, 10);
        const HtmlPageMeasure counted = bound(ten);
        const HtmlPageMeasure made = built(ten);
        EXPECT_GE(counted.elements, made.elements);
        EXPECT_GE(counted.words, made.words);
        const HtmlPageMeasure twice = bound(repeat(c.piece, 20));
        if (built(repeat(c.piece, 20)).words > made.words) {
            EXPECT_GT(twice.words, counted.words);
        }
    }
    EXPECT_EQ(htmlWordBound("one two"), 3u);
    EXPECT_EQ(htmlWordBound("A1b2 c"), 3u);
    EXPECT_EQ(htmlWordBound("春日"), 2u);
    EXPECT_EQ(htmlWordBound("a-b"), 3u);
}

// A page of more elements, or more words and spaces, than the limits is refused before
// the engine builds any of it; at the limits it is read.
TEST(WebViewPageCountTest, APageBeyondTheElementOrWordLimitIsNotRead) {
    const std::string page = repeat("<div>a few words</div>\n", 30);
    const HtmlPageMeasure counted = bound(page);
    ScopedSettings settings;
    settings.changePlatform([&](auto& s) {
        s.maxPageElements = counted.elements;
        s.maxPageWords = counted.words;
    });
    EXPECT_EQ(checkHtmlPage(page), HtmlPageVerdict::Accepted);
    EXPECT_GT(built(page).elements, 30u);
    for (const std::string& beyond : {page + "<i></i>", page + "x", page + "<!---->"}) {
        SCOPED_TRACE(beyond.substr(page.size()));
        EXPECT_EQ(checkHtmlPage(beyond), HtmlPageVerdict::TooManyElements);
        EXPECT_EQ(built(beyond).elements, 0u);
    }
    // The scan stops soon after a count passes its limit.
    const HtmlPageMeasure stopped = measureHtmlPage(repeat("<i>", 100000), {kAll, 50, kAll});
    EXPECT_GT(stopped.elements, 50u);
    EXPECT_LT(stopped.elements, 100u);
}

} // namespace
