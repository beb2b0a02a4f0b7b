#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGRect.h"
#include "platform/graphics/UIImage.h"
#include "platform/web/HtmlPageLimits.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A web page of HTML and CSS, laid out by litehtml for a viewport and drawn onto a
// drawing context: text in the system font through Pango, boxes, borders, backgrounds,
// list markers and images. Scripts are never run and linked style sheets are not
// fetched; the page's images are asked of the owner, who hands them back. Any thread, one
// at a time: the web view reads and lays out its pages on workers.
class HtmlDocument {
public:
    // Told of each image address the page needs (made absolute; http and https only),
    // once, while the page is read or laid out.
    using ImageRequest = std::function<void(const std::string& url)>;

    // A page beyond the limits of checkHtmlPage is not read at all and stays empty; so
    // does one that the styled tree shows beyond the layout limits (HtmlLayoutLimits),
    // also when a later layout finds it so.
    HtmlDocument(std::string_view html, const std::string& baseUrl, CGSize viewport,
                 ImageRequest requestImage);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // Lays the page out again when the viewport changed.
    void setViewport(CGSize viewport);
    CGSize viewport() const;
    // The laid-out page, at least as wide as the viewport.
    CGSize contentSize() const;

    // The image of an address that was asked for (null: it could not be had); the page
    // is laid out again around it.
    void setImage(const std::string& url, std::shared_ptr<UIImage> image);
    // Several at once, laid out again once.
    using Images = std::vector<std::pair<std::string, std::shared_ptr<UIImage>>>;
    void setImages(const Images& images);

    // Accepted, or the limit that left the page empty.
    HtmlPageVerdict verdict() const;

    // The depth of the page's element tree as the engine built it (0 for an empty page),
    // so that the bound checked before reading can be held against it. The anonymous boxes
    // it adds around table parts placed by styles are left out (at most two a level).
    std::size_t elementDepth() const;
    // The same, with the elements (comments included) and the pieces of text it built.
    HtmlPageMeasure builtMeasure() const;

    // Draws the part of the page inside `clip` (page coordinates, the page's top left at
    // the context's origin).
    void draw(CGContext& context, const CGRect& clip);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
