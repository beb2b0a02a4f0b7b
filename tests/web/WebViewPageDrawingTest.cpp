#include "platform/graphics/RecordingContext.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/HtmlPageDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// What a frame performs, as letters: a fill by its colour's name, S(ave), C(lip), R(estore).
std::string letters(const std::vector<DrawOp>& ops) {
    std::string out;
    for (const DrawOp& op : ops) {
        if (const auto* fill = std::get_if<FillOp>(&op))
            out += static_cast<char>('a' + static_cast<int>(fill->color.red() * 25 + 0.5));
        else if (std::holds_alternative<SaveOp>(op))
            out += 'S';
        else if (std::holds_alternative<ClipOp>(op))
            out += 'C';
        else if (std::holds_alternative<RestoreOp>(op))
            out += 'R';
        else
            out += '?';
    }
    return out;
}

// A fill of a box, named by a letter.
void box(CGContext& context, char name, double y, double height = 10) {
    context.setFillColor(UIColor::colorWithRed((name - 'a') / 25.0, 0, 0, 1));
    context.fillRect(CGRectMake(0, y, 100, height));
}

// A frame draws the operations that meet it, in their order, inside exactly the saved
// states and clips they were drawn in, and nothing else.
TEST(WebViewPageDrawingTest, AFrameDrawsWhatMeetsItUnderItsClips) {
    const auto drawing = HtmlPageDrawing::record(CGSizeMake(100, 5000), [](CGContext& c) {
        box(c, 'a', 0, 5000); // the page's background: in every band
        box(c, 'b', 100);
        c.saveGState();
        box(c, 'c', 1000);
        c.clipToRect(CGRectMake(0, 0, 100, 4000));
        box(c, 'd', 1100);
        c.saveGState();
        c.clipToRect(CGRectMake(0, 2000, 50, 100));
        box(c, 'e', 2050);
        c.restoreGState();
        box(c, 'f', 3000);
        c.restoreGState();
        box(c, 'g', 3000);
        box(c, 'h', 4990, 20); // reaches past the page's end
    });
    struct Case {
        CGRect visible;
        std::string drawn;
    };
    const std::vector<Case> cases = {
        {CGRectMake(0, 0, 100, 667), "ab"},        {CGRectMake(0, 900, 100, 667), "aScCdR"},
        {CGRectMake(0, 1105, 100, 10), "aSCdR"},   {CGRectMake(0, 2000, 100, 100), "aSCSCeRR"},
        {CGRectMake(0, 2800, 100, 667), "aSCfRg"}, {CGRectMake(0, 4900, 100, 667), "ah"},
        {CGRectMake(0, 5005, 100, 667), "h"},      {CGRectMake(0, 6000, 100, 667), ""},
        {CGRectMake(200, 0, 100, 5000), ""},       {CGRectMake(0, 0, 100, 5000), "abScCdSCeRfRgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        EXPECT_EQ(letters(drawing->operationsMeeting(c.visible)), c.drawn);
    }
    EXPECT_EQ(drawing->size(), CGSizeMake(100, 5000));
}

// Drawing a page's recording gives what drawing the page itself gives: all of it for the
// whole page, and exactly the operations that meet a part for that part.
TEST(WebViewPageDrawingTest, TheRecordingDrawsWhatThePageDraws) {
    std::string html = "<body style='margin: 0'><div style='overflow: hidden'>";
    for (int i = 0; i < 300; ++i)
        html += "<p style='background: #eee; border-bottom: 1px solid red'>line " +
                std::to_string(i) + " <b>bold</b> <a href=x>link</a></p>";
    html += "</div><ol><li>one<li>two</ol></body>";
    HtmlDocument page(html, "http://host.example/", CGSizeMake(300, 500), nullptr);
    const CGSize size = page.contentSize();
    ASSERT_GT(size.height, 10000);
    RecordingContext direct;
    page.draw(direct, CGRect{CGPointZero, size});
    const auto drawing = HtmlPageDrawing::record(size, [&](CGContext& c) {
        page.draw(c, CGRect{CGPointZero, size});
    });

    const auto marks = [](const std::vector<DrawOp>& ops) {
        std::vector<std::string> out;
        for (const DrawOp& op : ops) {
            if (const auto* t = std::get_if<TextOp>(&op))
                out.push_back("text " + t->text + " " + std::to_string(t->rect.origin.y));
            else if (const auto* f = std::get_if<FillOp>(&op))
                out.push_back("fill " + std::to_string(f->path.boundingBox().origin.y));
        }
        return out;
    };
    EXPECT_EQ(marks(drawing->operationsMeeting(CGRect{CGPointZero, size})), marks(direct.ops()));

    for (const CGRect part : {CGRectMake(0, 0, 300, 500), CGRectMake(0, 5000, 300, 500),
                              CGRectMake(0, size.height - 500, 300, 500)}) {
        RecordingContext clipped;
        page.draw(clipped, CGRect{CGPointZero, size});
        std::vector<DrawOp> meeting;
        for (const DrawOp& op : clipped.ops()) {
            CGRect box = CGRectNull;
            if (const auto* t = std::get_if<TextOp>(&op))
                box = t->rect;
            else if (const auto* f = std::get_if<FillOp>(&op))
                box = f->path.boundingBox();
            if (!CGRectIsNull(box) && CGRectIntersectsRect(box, part))
                meeting.push_back(op);
        }
        const auto shown = marks(drawing->operationsMeeting(part));
        EXPECT_FALSE(shown.empty());
        // Everything that meets the part is drawn; what lies a little beyond may be too
        // (texts count with a margin), nothing far beyond.
        for (const std::string& mark : marks(meeting))
            EXPECT_NE(std::find(shown.begin(), shown.end(), mark), shown.end()) << mark;
        EXPECT_LT(shown.size(), marks(meeting).size() + 20);
    }
}

// A page so tall that bands of the usual height would be too many still finds its
// operations anywhere.
TEST(WebViewPageDrawingTest, AVeryTallPageFindsItsOperations) {
    const double height = 1e8;
    const auto drawing = HtmlPageDrawing::record(CGSizeMake(100, height), [&](CGContext& c) {
        box(c, 'a', 0);
        box(c, 'b', height / 2);
        box(c, 'c', height - 10);
    });
    EXPECT_EQ(letters(drawing->operationsMeeting(CGRectMake(0, height / 2 - 5, 100, 10))), "b");
    EXPECT_EQ(letters(drawing->operationsMeeting(CGRectMake(0, height - 667, 100, 667))), "c");
    EXPECT_EQ(letters(drawing->operationsMeeting(CGRectMake(0, 0, 100, 667))), "a");
}

} // namespace
