/*
 * Checks how HtmlDocument lays out and draws a page on its own, without a web view. The fixture's
 * open builds a document for a viewport and gives it a callback that appends each image address it
 * asks for to asked_. drawn renders the whole content size into a RecordingContext, so the tests
 * can inspect its texts, fills, strokes, images and clips against the fonts, colours and positions
 * the page's styles imply. open replaces the previous document and clears asked_, so both always
 * belong to the last page opened, and every other helper needs open to have been called first.
 */
#include "platform/graphics/RecordingContext.h"
#include "platform/web/HtmlDocument.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr double kWidth = 300;
constexpr double kHeight = 500;
const std::string kBase = "http://host.example/works/page.html";

// A page laid out for a viewport, with the image addresses it asked for.
class WebViewPageTest : public ::testing::Test {
protected:
    // asked_ is cleared before the document is built because the tests read it right after open,
    // so the document asks for its images while it is being constructed.
    HtmlDocument& open(const std::string& html, CGSize viewport = CGSizeMake(kWidth, kHeight)) {
        asked_.clear();
        // The callback captures this and writes into this fixture's asked_; the returned reference
        // stays valid only until the next open replaces page_.
        page_ = std::make_unique<HtmlDocument>(
            html, kBase, viewport, [this](const std::string& url) { asked_.push_back(url); });
        return *page_;
    }
    // Draws from the origin to the full content size, so every operation of the page is recorded,
    // not only what a viewport would show; each call draws again and so reflects images set since.
    RecordingContext drawn() const {
        RecordingContext context;
        const CGSize size = page_->contentSize();
        page_->draw(context, CGRectMake(0, 0, size.width, size.height));
        return context;
    }
    std::vector<TextOp> texts() const { return drawn().texts(); }
    // Matches the whole text of an op, which may be a single glyph such as "标"; when nothing
    // matches it records a non-fatal failure and returns an empty TextOp so the test goes on.
    TextOp text(const std::string& wanted) const {
        for (const TextOp& op : texts())
            if (op.text == wanted)
                return op;
        ADD_FAILURE() << "no text \"" << wanted << "\"";
        return {};
    }
    // Colours are compared exactly, so a fill must carry the very colour the style names.
    std::vector<FillOp> fillsOf(const UIColor& color) const {
        std::vector<FillOp> found;
        for (const FillOp& op : drawn().fills())
            if (op.color == color)
                found.push_back(op);
        return found;
    }

    std::unique_ptr<HtmlDocument> page_;
    std::vector<std::string> asked_;
};

// Every pixel has all bits set; only the image's width and height matter to the tests.
std::shared_ptr<UIImage> picture(int width, int height) {
    return std::make_shared<UIImage>(
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), ~0u));
}

TEST_F(WebViewPageTest, TextIsSetInTheSystemFontWithThePageStyles) {
    open(R"(<html><head><style>
        h1 { color: #f16b23; } p { font-size: 15px; color: #3e3e3e; }
        </style></head><body><h1>标题</h1>
        <p>正文 <strong>粗体</strong> <a href="next.html">链接</a></p>
        </body></html>)");
    for (const TextOp& op : texts())
        EXPECT_EQ(op.attributes.font.familyName(), UIFont::systemFamilyName()) << op.text;

    // The heading is 2em of the default 16 px, so 32, and bold; the body text must start below the
    // heading's top by more than that size.
    const TextOp title = text("标");
    EXPECT_EQ(title.attributes.font, UIFont::boldSystemFontOfSize(32)) << "2em of 16 px, bold";
    EXPECT_EQ(title.attributes.foregroundColor, rgb(0xf1, 0x6b, 0x23));
    const TextOp body = text("正");
    EXPECT_EQ(body.attributes.font, UIFont::systemFontOfSize(15));
    EXPECT_EQ(body.attributes.foregroundColor, rgb(0x3e, 0x3e, 0x3e));
    EXPECT_GT(body.rect.origin.y, title.rect.origin.y + 32);
    EXPECT_EQ(text("粗").attributes.font, UIFont::boldSystemFontOfSize(15));

    // Links take the default colour 0000ee, and their underline is a fill of that colour starting
    // at the link's left edge.
    const TextOp link = text("链");
    EXPECT_EQ(link.attributes.foregroundColor, rgb(0, 0, 0xee));
    const auto underlines = fillsOf(rgb(0, 0, 0xee));
    ASSERT_FALSE(underlines.empty()) << "links are underlined";
    const CGRect line = underlines[0].path.boundingBox();
    EXPECT_EQ(line.origin.x, link.rect.origin.x);
    // 15 × 0.8 puts the underline below the baseline of 15 px text, yet still above the bottom of
    // the text's rect.
    EXPECT_GT(line.origin.y, link.rect.origin.y + 15 * 0.8) << "under the baseline";
    EXPECT_LT(line.origin.y, CGRectGetMaxY(link.rect));
}

// Only "shown" is drawn: the title, the display: none and hidden paragraphs, script source, what
// the scripts would write and the noscript content all stay off the page.
TEST_F(WebViewPageTest, HiddenPartsAreNotDrawnAndScriptsNeverRun) {
    open(R"(<html><head><title>Title</title><style>.gone { display: none; }</style>
        <script>document.write("<p>written</p>");</script></head>
        <body><p>shown</p><p class="gone">styled away</p><p hidden>hidden</p>
        <script>document.body.innerHTML = "replaced";</script><noscript>noscript</noscript>
        </body></html>)");
    std::string all;
    for (const TextOp& op : texts())
        all += op.text + "|";
    EXPECT_EQ(all, "shown|");
}

TEST_F(WebViewPageTest, ChineseTextWrapsInsideTheViewportWithoutSplittingWords) {
    const std::string html =
        "<body style='margin: 0'><p>扫码查看春季新品与限时优惠，转发给好友一起抢先看。"
        "Tovira 让作品传得更远，活动时间：每周六 14:00，活动地点：线上直播。</p></body>";
    // linesBefore holds the distinct line tops of the previous, wider viewport, so each narrower
    // width must give strictly more lines.
    std::set<double> linesBefore;
    for (const double width : {375.0, 200.0, 120.0}) {
        SCOPED_TRACE(width);
        open(html, CGSizeMake(width, kHeight));
        std::set<double> lines;
        for (const TextOp& op : texts()) {
            lines.insert(op.rect.origin.y);
            EXPECT_LE(CGRectGetMaxX(op.rect), width + 0.5) << op.text;
            // A text op at x 0 starts a line; rfind(s, 0) == 0 is a prefix test, so no line may
            // begin with "，" or "。".
            if (op.rect.origin.x == 0) { // closing punctuation never starts a line
                EXPECT_NE(op.text.rfind("，", 0), 0u) << op.text;
                EXPECT_NE(op.text.rfind("。", 0), 0u) << op.text;
            }
        }
        EXPECT_EQ(text("Tovira").text, "Tovira") << "a Latin word stays whole";
        EXPECT_GT(lines.size(), linesBefore.size()) << "narrower: more lines";
        linesBefore = lines;
    }
}

// setViewport lays the page out again: the content width follows the new viewport and the narrower
// text takes more height.
TEST_F(WebViewPageTest, ANewViewportLaysThePageOutAgain) {
    HtmlDocument& page =
        open("<p>扫码查看春季新品与限时优惠，转发给好友一起抢先看。</p>", CGSizeMake(375, kHeight));
    const CGSize wide = page.contentSize();
    EXPECT_EQ(wide.width, 375);
    page.setViewport(CGSizeMake(120, kHeight));
    EXPECT_EQ(page.viewport(), CGSizeMake(120, kHeight));
    EXPECT_EQ(page.contentSize().width, 120);
    EXPECT_GT(page.contentSize().height, wide.height);
}

TEST_F(WebViewPageTest, ImagesAreAskedForOnceByTheirAbsoluteWebAddress) {
    // Each page holds the same source twice, so asked_ must contain the address once or not at
    // all: spaces are trimmed, ".." is resolved against kBase, and file, data, javascript and
    // empty sources are never asked for.
    struct Case {
        std::string src;
        std::string asked; // empty: not asked for
    };
    const std::vector<Case> cases = {
        {"cover.png", "http://host.example/works/cover.png"},
        {" /top.png ", "http://host.example/top.png"},
        {"../up.png", "http://host.example/up.png"},
        {"https://cdn.example/a.png?x=1", "https://cdn.example/a.png?x=1"},
        {"file:///etc/passwd", ""},
        {"data:image/png;base64,iVBORw0KGgo=", ""},
        {"javascript:void(0)", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        open("<img src=\"" + c.src + "\"><img src=\"" + c.src + "\">");
        EXPECT_EQ(asked_,
                  c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked});
    }
    // Background images of a style are asked for too, resolved against the same base.
    open("<div style=\"background-image: url('tile.png'); height: 10px\"></div>");
    EXPECT_EQ(asked_, std::vector<std::string>{"http://host.example/works/tile.png"});
}

TEST_F(WebViewPageTest, AnImageIsDrawnInItsPlaceOnceItArrives) {
    HtmlDocument& page = open("<body style='margin: 0'><p>above</p><img src='a.png'>"
                              "<p>middle</p><img src='b.png' width='80' height='60'>"
                              "<img src='broken.png'><p>below</p></body>");
    // All three images are asked for at once, and none is drawn before setImage supplies it.
    ASSERT_EQ(asked_.size(), 3u);
    EXPECT_TRUE(drawn().images().empty());
    const double middleBefore = text("middle").rect.origin.y;
    const double belowBefore = text("below").rect.origin.y;

    // A null image marks broken.png as failed, and an address the page never asked for is ignored,
    // so only two images are drawn.
    page.setImage("http://host.example/works/a.png", picture(40, 100));
    page.setImage("http://host.example/works/b.png", picture(10, 10));
    page.setImage("http://host.example/works/broken.png", nullptr);
    page.setImage("http://elsewhere.example/never-asked.png", picture(500, 500));

    const auto images = drawn().images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].rect.size, CGSizeMake(40, 100));
    EXPECT_EQ(images[0].rect.origin.x, 0);
    EXPECT_GT(images[0].rect.origin.y, text("above").rect.origin.y);
    EXPECT_GE(text("middle").rect.origin.y, CGRectGetMaxY(images[0].rect))
        << "laid out around the image";
    EXPECT_GT(text("middle").rect.origin.y, middleBefore);
    // The picture is 10 × 10, but the width and height attributes fix the drawn size at 80 × 60.
    EXPECT_EQ(images[1].rect.size, CGSizeMake(80, 60)) << "the size the page gives";
    EXPECT_GT(images[1].rect.origin.y, text("middle").rect.origin.y);
    // "below" moves by exactly as much as "middle", so nothing after the second image adds height:
    // the broken image takes no room.
    EXPECT_EQ(text("below").rect.origin.y - belowBefore,
              text("middle").rect.origin.y - middleBefore)
        << "the broken image takes no room";
}

TEST_F(WebViewPageTest, BackgroundsBordersAndClipsOfBoxes) {
    open(R"(<body style="background: #f5f7f7; margin: 10px">
        <div style="background: #336699; border: 2px solid #ff0000; width: 100px; height: 50px"></div>
        <div style="border: 1px dashed #00ff00; width: 40px; height: 20px"></div>
        <div style="background: #0000ff; border-radius: 8px; width: 30px; height: 30px"></div>
        <div style="overflow: hidden; width: 20px; height: 20px"><p>clipped away</p></div>
        </body>)");
    const auto canvas = fillsOf(rgb(0xf5, 0xf7, 0xf7));
    ASSERT_EQ(canvas.size(), 1u);
    EXPECT_TRUE(CGRectContainsRect(canvas[0].path.boundingBox(), CGRectMake(0, 0, kWidth, kHeight)))
        << "the body's background covers the whole page";

    const auto box = fillsOf(rgb(0x33, 0x66, 0x99));
    ASSERT_EQ(box.size(), 1u);
    // Border box at the 10 px margin: 100 + 2 × 2 = 104 wide, 50 + 2 × 2 = 54 high.
    EXPECT_EQ(box[0].path.boundingBox(), CGRectMake(10, 10, 104, 54)) << "the border box";
    std::vector<CGRect> sides;
    for (const FillOp& op : fillsOf(rgb(0xff, 0, 0)))
        sides.push_back(op.path.boundingBox());
    // Red sides as fills: top at y 10, bottom at 10 + 54 − 2 = 62, left and right between them at
    // y 12 with height 50, the right one at x 10 + 104 − 2 = 112.
    EXPECT_EQ(sides, (std::vector<CGRect>{CGRectMake(10, 10, 104, 2), CGRectMake(10, 62, 104, 2),
                                          CGRectMake(10, 12, 2, 50), CGRectMake(112, 12, 2, 50)}));

    // The dashed border is drawn as four strokes, one per side, each 1 px wide with a dash
    // pattern.
    int dashed = 0;
    for (const StrokeOp& op : drawn().strokes())
        if (op.color == rgb(0, 0xff, 0)) {
            ++dashed;
            EXPECT_FALSE(op.dash.empty());
            EXPECT_EQ(op.lineWidth, 1);
        }
    EXPECT_EQ(dashed, 4);

    const auto rounded = fillsOf(rgb(0, 0, 0xff));
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_EQ(rounded[0].path.boundingBox().size, CGSizeMake(30, 30));
    // A path different from a plain rectangle of the same bounds shows the corners were rounded.
    EXPECT_NE(rounded[0].path, CGPath::createWithRect(rounded[0].path.boundingBox()))
        << "corners are rounded";

    const auto clips = [&] {
        std::vector<CGRect> found;
        const RecordingContext context = drawn();
        for (const DrawOp& op : context.ops())
            if (const auto* clip = std::get_if<ClipOp>(&op))
                found.push_back(clip->path.boundingBox());
        return found;
    }();
    EXPECT_NE(std::find_if(clips.begin(), clips.end(),
                           [](const CGRect& r) { return r.size == CGSizeMake(20, 20); }),
              clips.end())
        << "overflow: hidden clips to the box";
}

// Unordered items get a black disc left of the text and within its height; ordered items get "1."
// and "2." texts on the same line as their item.
TEST_F(WebViewPageTest, ListsHaveTheirMarkers) {
    open("<body style='margin: 0'><ul><li>one</li><li>two</li></ul>"
         "<ol><li>first</li><li>second</li></ol></body>");
    const auto discs = fillsOf(UIColor::blackColor());
    ASSERT_EQ(discs.size(), 2u);
    for (const auto& [disc, item] : {std::pair{discs[0], text("one")}, {discs[1], text("two")}}) {
        const CGRect mark = disc.path.boundingBox();
        EXPECT_LT(CGRectGetMaxX(mark), item.rect.origin.x) << "left of " << item.text;
        EXPECT_GT(mark.origin.y, item.rect.origin.y);
        EXPECT_LT(CGRectGetMaxY(mark), CGRectGetMaxY(item.rect));
    }
    EXPECT_EQ(text("1.").rect.origin.y, text("first").rect.origin.y);
    EXPECT_EQ(text("2.").rect.origin.y, text("second").rect.origin.y);
}

// A glyph beyond 512 px is wider than the screen; beyond that the text engine only
// slows down and eats memory.
TEST_F(WebViewPageTest, FontSizesOfThePageAreClampedToWhatAScreenShows) {
    // shown is the expected point size: 513 px and beyond clamp to 512, and 5em of the default 16
    // px gives 80.
    struct Case {
        std::string size;
        double shown;
    };
    for (const Case& c : std::vector<Case>{{"15px", 15},
                                           {"512px", 512},
                                           {"513px", 512},
                                           {"30000px", 512},
                                           {"1000000px", 512},
                                           {"5em", 80}}) {
        SCOPED_TRACE(c.size);
        open("<body style='margin: 0'><p style='font-size: " + c.size + "'>字</p></body>");
        EXPECT_EQ(text("字").attributes.font.pointSize(), c.shown);
    }
}

} // namespace
