// Any bytes as a preview page: the page limits first; a page they let through is read,
// held to the layout limits, laid out at the screen's width, recorded and drawn a screen
// at a time as the web view draws it. The depth bound that the limits rest on must never
// lie below the depth of the element tree the engine built.
#include "platform/graphics/RecordingContext.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/HtmlPageDrawing.h"
#include "platform/web/HtmlPageLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    if (checkHtmlPage(html) != HtmlPageVerdict::Accepted)
        return 0;
    HtmlDocument page(html, "http://fuzz.example/works/page.html", CGSizeMake(375, 667),
                      [](const std::string&) {});
    if (page.elementDepth() > htmlDepthBound(html, std::numeric_limits<std::size_t>::max()))
        std::abort();
    const CGSize whole = page.contentSize();
    const auto drawing = HtmlPageDrawing::record(whole, [&](CGContext& context) {
        page.draw(context, CGRect{CGPointZero, whole});
    });
    RecordingContext context;
    drawing->draw(context, CGRectMake(0, 0, 375, 667));
    drawing->draw(context, CGRectMake(0, whole.height / 2, 375, 667));
    context.unwind();
    return 0;
}
