/*
 * Builds a standalone HTML page for a sample work found by id, with the style sheet inlined and
 * the cover image addressed under baseUrl. The work's name and description are escaped before they
 * go into the markup, and an unknown id yields no page.
 */
#include "devservice/PreviewPages.h"

#include "devservice/SampleWorks.h"

namespace devservice {

namespace {

// Replaces the four characters &, <, > and " with entities and copies every other byte unchanged,
// so UTF-8 text passes through as it is.
std::string escapeHtml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

constexpr std::string_view kStyle = R"(
body { margin: 0; background: #f5f7f7; font-family: sans-serif; color: #3e3e3e; }
.cover { display: block; width: 100%; }
.page { padding: 16px 20px; }
h1 { font-size: 22px; margin: 0 0 8px 0; color: #f16b23; }
p { font-size: 15px; line-height: 1.5; margin: 0 0 12px 0; }
.section { background: #ffffff; border: 1px solid #e8e8e7; padding: 12px; margin-bottom: 12px; }
.footer { font-size: 12px; color: #989898; text-align: center; padding: 12px; }
)";

} // namespace

std::optional<std::string> previewPage(std::string_view id, const std::string& baseUrl) {
    const SampleWork* work = findSampleWork(id);
    if (work == nullptr) {
        return std::nullopt;
    }
    // A missing description and an empty one both take the fixed text; works 2077 and 3150 show
    // each case.
    const std::string description =
        work->desc && !work->desc->empty() ? *work->desc : "这个作品还没有描述。";
    std::string page;
    page += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">";
    page += "<meta name=\"viewport\" content=\"width=device-width\">";
    page += "<title>" + escapeHtml(work->name) + "</title>";
    page += "<style>" + std::string(kStyle) + "</style></head><body>\n";
    page += "<img class=\"cover\" src=\"" + baseUrl + coverPath(work->id) + "\" alt=\"\">\n";
    page += "<div class=\"page\">\n<h1>" + escapeHtml(work->name) + "</h1>\n";
    page += "<div class=\"section\"><p>" + escapeHtml(description) + "</p></div>\n";
    // These two sections are the same for every work.
    page += "<div class=\"section\"><p>活动时间：每周六 14:00</p><p>活动地点：线上直播</p></div>\n";
    page += "</div>\n<div class=\"footer\">Tovira</div>\n</body></html>\n";
    return page;
}

} // namespace devservice
