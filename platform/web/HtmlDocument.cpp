/*
 * Keeps a page parsed and laid out by litehtml behind Impl, which pairs the HtmlContainer with the
 * engine's document. The constructor checks the raw text, parses it, checks the tree the container
 * saw being built, then lays out. Any failing check records the verdict and drops the document,
 * after which sizing, measuring and drawing treat the page as empty. Layout runs again when the
 * viewport changes or an image arrives, and each run can still refuse the page.
 */
#include "platform/web/HtmlDocument.h"

#include "platform/web/HtmlContainer.h"
#include "platform/web/HtmlLayoutLimits.h"
#include "platform/web/HtmlPageLimits.h"
#include "platform/web/HtmlUserAgentStyle.h"

#include <litehtml/el_text.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// One engine context for every document; the master style sheet is loaded once, on first use,
// under the thread-safe initialization of a function-local static.
litehtml::context& engineContext() {
    static litehtml::context context = [] {
        litehtml::context made;
        made.load_master_stylesheet(htmlUserAgentStyleSheet());
        return made;
    }();
    return context;
}

} // namespace

struct HtmlDocument::Impl {
    HtmlContainer container;
    litehtml::document::ptr document; // after the container: it goes first

    CGSize viewport;
    HtmlPageVerdict verdict = HtmlPageVerdict::Accepted;

    Impl(const std::string& baseUrl, CGSize size, ImageRequest requestImage)
        : container(baseUrl, size, std::move(requestImage)), viewport(size) {}

    // The verdict stays for verdict() to report; every later call sees a null document.
    void refuse(HtmlPageVerdict why) {
        verdict = why;
        document.reset();
    }

    // The container gets the viewport first because media_changed re-evaluates media queries from
    // the features the container reports.
    void layout() {
        container.setViewport(viewport);
        if (!document)
            return;
        document->media_changed();
        if (const HtmlPageVerdict work = checkHtmlLayoutWork(*document->root());
            work != HtmlPageVerdict::Accepted) {
            refuse(work);
            return;
        }
        // The width is floored, so a viewport 320.7 wide lays out at 320.
        document->render(static_cast<int>(std::floor(viewport.width)));
    }
};

HtmlDocument::HtmlDocument(std::string_view html, const std::string& baseUrl, CGSize viewport,
                           ImageRequest requestImage)
    : impl_(std::make_unique<Impl>(baseUrl, viewport, std::move(requestImage))) {
    // A page beyond the limits stays empty: the engine would not survive it.
    impl_->verdict = checkHtmlPage(html);
    if (impl_->verdict != HtmlPageVerdict::Accepted)
        return;
    // createFromUTF8 takes a null-terminated string, which a string_view need not end with.
    const std::string text(html);
    impl_->document =
        litehtml::document::createFromUTF8(text.c_str(), &impl_->container, &engineContext());
    // The container records the tree while the engine creates elements, so this can only be read
    // after parsing.
    if (const HtmlPageVerdict tree = impl_->container.treeVerdict();
        tree != HtmlPageVerdict::Accepted) {
        impl_->refuse(tree);
        return;
    }
    impl_->layout();
}

HtmlDocument::~HtmlDocument() = default;

void HtmlDocument::setViewport(CGSize viewport) {
    if (viewport == impl_->viewport)
        return;
    impl_->viewport = viewport;
    impl_->layout();
}

CGSize HtmlDocument::viewport() const {
    return impl_->viewport;
}

CGSize HtmlDocument::contentSize() const {
    if (!impl_->document)
        return impl_->viewport;
    // The width is never less than the viewport's; the height is the document's alone.
    return CGSizeMake(std::max<double>(impl_->viewport.width, impl_->document->width()),
                      impl_->document->height());
}

void HtmlDocument::setImage(const std::string& url, std::shared_ptr<UIImage> image) {
    setImages({{url, std::move(image)}});
}

void HtmlDocument::setImages(const Images& images) {
    bool arrived = false;
    for (const auto& [url, image] : images)
        if (impl_->container.setImage(url, image) && image)
            arrived = true;
    if (arrived)
        impl_->layout();
}

HtmlPageVerdict HtmlDocument::verdict() const {
    return impl_->verdict;
}

std::size_t HtmlDocument::elementDepth() const {
    return builtMeasure().depth;
}

HtmlPageMeasure HtmlDocument::builtMeasure() const {
    HtmlPageMeasure built;
    if (!impl_->document || !impl_->document->root())
        return built;
    // An explicit stack rather than recursion, so a deep tree cannot exhaust the call stack; the
    // root is depth 1.
    std::vector<std::pair<litehtml::element::ptr, std::size_t>> pending{
        {impl_->document->root(), 1}};
    while (!pending.empty()) {
        auto [element, depth] = std::move(pending.back());
        pending.pop_back();
        const bool text = dynamic_cast<litehtml::el_text*>(element.get()) != nullptr;
        const char* tag = element->get_tagName();
        // The boxes the engine adds around table parts that styles put out of place have
        // no name; they stand for no markup.
        const bool anonymous = !text && (tag == nullptr || *tag == '\0');
        if (anonymous) {
            // The children of an anonymous box keep its depth: one at depth 3 gives its children
            // depth 3, not 4.
            --depth;
        } else {
            built.depth = std::max(built.depth, depth);
            ++(text ? built.words : built.elements);
        }
        const int children = static_cast<int>(element->get_children_count());
        for (int i = 0; i < children; ++i)
            pending.emplace_back(element->get_child(i), depth + 1);
    }
    return built;
}

void HtmlDocument::draw(CGContext& context, const CGRect& clip) {
    if (!impl_->document)
        return;
    // Origin floored and size ceiled, so an origin of 10.5 becomes 10 and a width of 99.2 becomes
    // 100.
    const litehtml::position area(static_cast<int>(std::floor(clip.origin.x)),
                                  static_cast<int>(std::floor(clip.origin.y)),
                                  static_cast<int>(std::ceil(clip.size.width)),
                                  static_cast<int>(std::ceil(clip.size.height)));
    context.saveGState();
    impl_->container.setCurrentContext(&context);
    // The context's address is the engine's drawing handle, and zero offsets put the page's top
    // left at the context's origin.
    impl_->document->draw(reinterpret_cast<litehtml::uint_ptr>(&context), 0, 0, &area);
    impl_->container.setCurrentContext(nullptr);
    context.restoreGState();
}

} // namespace platform
