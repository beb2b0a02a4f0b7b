/*
 * Loads one page at a time under a generation number. Each loadRequest increments generation_, and
 * every callback compares its captured value with it, so results for a superseded request are
 * dropped. The page body becomes an HtmlDocument, which is refused when its verdict is not
 * Accepted. Images the document asks for are fetched, decoded and counted in pendingImages_, and
 * the delegate hears of the finish only after the page is set and that count reaches zero. The
 * document view sits inside a scroll view; layoutPage fits the document to the viewport and the
 * scroll content to the document.
 */
#include "platform/ui/UIWebView.h"

#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/HtmlPageLimits.h"
#include "platform/ui/UIWebViewDocumentView.h"

namespace platform {

namespace {

constexpr long NSURLErrorCannotParseResponse = -1017;

// A page that the layout engine would choke on fails as a page that did not come.
std::optional<NSError> refusal(HtmlPageVerdict verdict) {
    switch (verdict) {
    case HtmlPageVerdict::Accepted:
        return std::nullopt;
    case HtmlPageVerdict::TooLarge:
        return NSError{NSURLErrorDomain, NSURLErrorDataLengthExceedsMaximum,
                       "the page is larger than a page may be"};
    case HtmlPageVerdict::TooDeep:
        return NSError{NSURLErrorDomain, NSURLErrorCannotParseResponse,
                       "the page nests its elements deeper than a page may"};
    case HtmlPageVerdict::TooManyElements:
        return NSError{NSURLErrorDomain, NSURLErrorDataLengthExceedsMaximum,
                       "the page holds more elements than a page may"};
    case HtmlPageVerdict::TooComplex:
        return NSError{NSURLErrorDomain, NSURLErrorDataLengthExceedsMaximum,
                       "the page asks more layout than a page may"};
    }
    // Reached only for a verdict outside the listed enumerators.
    return std::nullopt;
}

} // namespace

UIWebView::UIWebView() : UIWebView(CGRectZero) {}

UIWebView::UIWebView(const CGRect& frame)
    : UIView(frame), scrollView_(std::make_shared<UIScrollView>(bounds())),
      documentView_(std::make_shared<UIWebViewDocumentView>()) {
    setBackgroundColor(UIColor::whiteColor());
    addSubview(scrollView_);
    scrollView_->addSubview(documentView_);
}

UIWebView::~UIWebView() = default;

void UIWebView::loadRequest(const NSURLRequest& request) {
    const std::uint64_t generation = ++generation_;
    // The old page and scroll position are cleared at once, before the new page arrives.
    documentView_->setDocument(nullptr);
    scrollView_->setContentOffset(CGPointZero);
    layoutPage();
    // Image replies for the old load are dropped by imageArrived's generation check before they
    // decrement, so resetting the count here is consistent.
    pendingImages_ = 0;
    loading_ = true;

    std::weak_ptr<UIView> weak = weak_from_this();
    // Posted rather than called inline, so the delegate hears webViewDidStartLoad after
    // loadRequest returns; it is skipped if another load started in the meantime.
    RunLoop::main().post([weak, generation] {
        auto self = std::static_pointer_cast<UIWebView>(weak.lock());
        if (!self || generation != self->generation_)
            return;
        if (auto delegate = self->delegate())
            delegate->webViewDidStartLoad(*self);
    });
    NSURLSession::sharedSession().dataTaskWithRequest(
        request, [weak, generation, url = request.url](std::optional<std::string> data,
                                                       std::optional<NSHTTPURLResponse> response,
                                                       std::optional<NSError> error) {
            auto self = std::static_pointer_cast<UIWebView>(weak.lock());
            // Dropped when the view is gone or a newer load has started.
            if (self && generation == self->generation_)
                self->pageArrived(url, std::move(data), std::move(response), std::move(error));
        });
}

void UIWebView::pageArrived(const std::string& url, std::optional<std::string> data,
                            std::optional<NSHTTPURLResponse> response,
                            std::optional<NSError> error) {
    std::unique_ptr<HtmlDocument> document;
    if (!error && data) {
        // Relative links resolve against the response's URL when it is present and non-empty,
        // otherwise against the requested URL.
        const std::string base = response && !response->url.empty() ? response->url : url;
        std::weak_ptr<UIView> weak = weak_from_this();
        const std::uint64_t generation = generation_;
        document = std::make_unique<HtmlDocument>(
            *data, base, bounds().size, [weak, generation](const std::string& image) {
                auto self = std::static_pointer_cast<UIWebView>(weak.lock());
                if (self && generation == self->generation_)
                    self->requestImage(image);
            });
        // A refused page takes the same failure path as a network error.
        error = refusal(document->verdict());
    }
    // No data and no error still fails; the delegate then gets a default NSError.
    if (error || !data) {
        loading_ = false;
        pendingImages_ = 0;
        if (auto delegate = this->delegate())
            delegate->didFailLoadWithError(*this, error.value_or(NSError{}));
        return;
    }
    documentView_->setDocument(std::move(document));
    layoutPage();
    // A page that requested no images finishes right away.
    finishIfComplete();
}

void UIWebView::requestImage(const std::string& url) {
    // Counted before the fetch; imageArrived undoes the count only for the current generation.
    ++pendingImages_;
    std::weak_ptr<UIView> weak = weak_from_this();
    NSURLSession::sharedSession().dataTaskWithRequest(
        NSURLRequest::requestWithURL(url),
        [weak, generation = generation_, url](std::optional<std::string> data,
                                              std::optional<NSHTTPURLResponse>,
                                              std::optional<NSError>) {
            // Decoded on a worker under the pixel limit; a refused picture is a broken one.
            UIImage::imageWithDataInBackground(
                std::move(data).value_or(std::string()),
                [weak, generation, url](std::shared_ptr<UIImage> image) {
                    // The generation captured at request time is compared on arrival, inside
                    // imageArrived.
                    if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
                        self->imageArrived(generation, url, std::move(image));
                });
        });
}

void UIWebView::imageArrived(std::uint64_t generation, const std::string& url,
                             std::shared_ptr<UIImage> image) {
    // Stale images return before the decrement, so they cannot make the current page finish early.
    if (generation != generation_)
        return;
    --pendingImages_;
    // With no document (after a failure, for example), the image is only counted down.
    if (HtmlDocument* document = documentView_->document()) {
        // A body that is no picture leaves the image out, as a broken one would be.
        document->setImage(url, std::move(image));
        documentView_->setNeedsDisplay();
        // An image can change the page's size, so layout and the scroll content size are redone.
        layoutPage();
    }
    finishIfComplete();
}

void UIWebView::layoutSubviews() {
    // The scroll view always fills this view, and the page is refitted to the new viewport.
    scrollView_->setFrame(bounds());
    layoutPage();
}

void UIWebView::layoutPage() {
    documentView_->layoutForViewport(bounds().size);
    scrollView_->setContentSize(documentView_->frame().size);
}

void UIWebView::finishIfComplete() {
    if (!loading_ || documentView_->document() == nullptr || pendingImages_ > 0)
        return;
    // Clearing loading_ makes the finish report once, even if later images call this again.
    loading_ = false;
    if (auto delegate = this->delegate())
        delegate->webViewDidFinishLoad(*this);
}

} // namespace platform
