/*
 * Drives one load at a time through a chain of callbacks. loadRequest fetches the page,
 * pageArrived hands its bytes to the worker, pageDrawn shows the drawing and fetches its pictures,
 * and imageArrived passes each decoded picture back to the worker. A generation number bumped by
 * each load turns every late answer of an older load into a no-op. loading_, awaitingPage_ and
 * pendingImages_ decide when finishIfComplete tells the delegate, and fail clears loading_ so that
 * no finish follows a failure.
 */
#include "platform/web/UIWebView.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/HtmlPageWorker.h"
#include "platform/web/UIWebViewDocumentView.h"
#include "platform/web/UIWebViewScrollView.h"

#include <algorithm>

namespace platform {

namespace {

// What is left of the memory a page's pictures may take, in bytes.
std::size_t pictureBytesLeft(std::size_t kept) {
    // Clamped so that a total already past the budget gives zero instead of wrapping: with a
    // budget of 1000 and 1200 kept, the result is 1000 - 1000 = 0.
    const std::size_t budget = platformSettings().pagePictureBytes;
    return budget - std::min(kept, budget);
}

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
    // Reached only for a value outside the listed ones, which then counts as accepted.
    return std::nullopt;
}

} // namespace

UIWebView::UIWebView() : UIWebView(CGRectZero) {}

UIWebView::UIWebView(const CGRect& frame)
    : UIView(frame), documentView_(std::make_shared<UIWebViewDocumentView>()) {
    auto scrollView = std::make_shared<UIWebViewScrollView>(bounds());
    // The callback holds the page weakly, so the scroll view keeps no document view alive, and a
    // scroll after the page is gone does nothing.
    scrollView->setOffsetChanged([page = std::weak_ptr<UIWebViewDocumentView>(documentView_)] {
        if (auto shown = page.lock())
            shown->shownAreaChanged();
    });
    scrollView_ = std::move(scrollView);
    setBackgroundColor(UIColor::whiteColor());
    addSubview(scrollView_);
    scrollView_->addSubview(documentView_);
}

UIWebView::~UIWebView() = default;

HtmlPageWorker& UIWebView::worker() {
    // Made on first use instead of in the constructor, because weak_from_this is empty while the
    // object is still being constructed, and the callback needs it to reach this view.
    if (!worker_) {
        std::weak_ptr<UIView> weak = weak_from_this();
        worker_ = std::make_shared<HtmlPageWorker>([weak](HtmlPageWorker::Outcome outcome) {
            if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
                self->pageDrawn(outcome.verdict, std::move(outcome.drawing), outcome.imageRequests);
        });
    }
    return *worker_;
}

void UIWebView::loadRequest(const NSURLRequest& request) {
    // Bumping the generation first makes every callback of the previous load, its pictures
    // included, drop its answer.
    const std::uint64_t generation = ++generation_;
    worker().clear();
    showDrawing(nullptr);
    scrollView_->setContentOffset(CGPointZero);
    pendingImages_ = 0;
    requestedImages_ = 0;
    imageBytes_ = 0;
    awaitingPage_ = false;
    loading_ = true;

    std::weak_ptr<UIView> weak = weak_from_this();
    // The start is told on a later turn, and is skipped if another load has replaced this one in
    // the meantime.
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
            if (self && generation == self->generation_)
                self->pageArrived(url, std::move(data), std::move(response), std::move(error));
        });
}

void UIWebView::pageArrived(const std::string& url, std::optional<std::string> data,
                            std::optional<NSHTTPURLResponse> response,
                            std::optional<NSError> error) {
    if (error || !data) {
        // A missing body with no error still fails, with a default error.
        fail(error.value_or(NSError{}));
        return;
    }
    // Read, checked against the limits and laid out on a worker: see pageDrawn.
    const std::string base = response && !response->url.empty() ? response->url : url;
    // The base is the address the response reports, else the requested one, and relative links
    // resolve against it. Setting awaitingPage_ here is what lets a refusal fail this load.
    awaitingPage_ = true;
    worker().load(std::move(*data), base, bounds().size);
}

void UIWebView::pageDrawn(HtmlPageVerdict verdict, std::shared_ptr<const HtmlPageDrawing> drawing,
                          const std::vector<std::string>& imageRequests) {
    if (verdict != HtmlPageVerdict::Accepted) {
        showDrawing(nullptr);
        // A refusal that arrives when no page is awaited, such as a redraw of a page already
        // shown, only blanks the view and is not reported a second time.
        if (awaitingPage_)
            fail(*refusal(verdict));
        return;
    }
    awaitingPage_ = false;
    showDrawing(std::move(drawing));
    for (const std::string& image : imageRequests)
        requestImage(image);
    // Finishes at once when no picture was requested and the worker is idle.
    finishIfComplete();
}

void UIWebView::requestImage(const std::string& url) {
    // Pictures beyond the page's count are never fetched: the page lays them out as
    // broken ones.
    if (requestedImages_ >= platformSettings().maxPagePictures)
        return;
    // Counted as pending before the fetch starts, so the load cannot finish while the fetch is
    // out.
    ++requestedImages_;
    ++pendingImages_;
    std::weak_ptr<UIView> weak = weak_from_this();
    NSURLSession::sharedSession().dataTaskWithRequest(
        NSURLRequest::requestWithURL(url),
        [weak, generation = generation_, url](std::optional<std::string> data,
                                              std::optional<NSHTTPURLResponse>,
                                              std::optional<NSError>) {
            auto self = std::static_pointer_cast<UIWebView>(weak.lock());
            if (!self || generation != self->generation_)
                return;
            // Decoded on a worker under the pixel limit and within what is left of the
            // page's picture memory, both read from the header before decoding; a refused
            // picture is a broken one.
            const std::size_t maxPixels =
                std::min(platformSettings().maxImagePixels,
                         pictureBytesLeft(self->imageBytes_) / sizeof(std::uint32_t));
            // For maxPixels, at four bytes a pixel, 4,000,000 bytes left allows at most 1,000,000
            // pixels, unless the pixel limit is lower.
            BackgroundQueue::shared().async<std::shared_ptr<UIImage>>(
                [bytes = std::move(data).value_or(std::string()), maxPixels] {
                    return UIImage::imageWithData(bytes, maxPixels);
                },
                [weak, generation, url](std::shared_ptr<UIImage> image) {
                    if (auto view = std::static_pointer_cast<UIWebView>(weak.lock()))
                        view->imageArrived(generation, url, std::move(image));
                });
        });
}

void UIWebView::imageArrived(std::uint64_t generation, const std::string& url,
                             std::shared_ptr<UIImage> image) {
    if (generation != generation_)
        return;
    // Each answer of this load settles one pending picture, whether or not it decoded.
    --pendingImages_;
    // Pictures decoded side by side may together pass what the page may keep.
    if (image) {
        // Checked again because several pictures may each have passed the header check against the
        // same remaining bytes. With 1,000,000 bytes left, two pictures of 800,000 both decode,
        // but only the first to arrive is kept.
        const std::size_t bytes = static_cast<std::size_t>(image->pixelWidth()) *
                                  static_cast<std::size_t>(image->pixelHeight()) *
                                  sizeof(std::uint32_t);
        if (bytes > pictureBytesLeft(imageBytes_))
            image.reset();
        else
            imageBytes_ += bytes;
    }
    // A body that is no picture leaves the image out, as a broken one would be: the page
    // already lays it out so. Pictures that arrive together are laid out together.
    if (image)
        worker().setImage(url, std::move(image));
    finishIfComplete();
}

void UIWebView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    documentView_->shownAreaChanged();
    // Hands the worker the new size; the drawing it sends back arrives through pageDrawn.
    worker().setViewport(bounds().size);
}

void UIWebView::showDrawing(std::shared_ptr<const HtmlPageDrawing> drawing) {
    documentView_->setDrawing(std::move(drawing));
    // setDrawing has just sized the document view to the drawing, or to zero without one, so the
    // scrollable area matches the page.
    scrollView_->setContentSize(documentView_->frame().size);
}

void UIWebView::fail(const NSError& error) {
    awaitingPage_ = false;
    // Clearing loading_ keeps finishIfComplete from reporting a finish after this failure.
    loading_ = false;
    if (auto delegate = this->delegate())
        delegate->didFailLoadWithError(*this, error);
}

void UIWebView::finishIfComplete() {
    // The finish waits until the page is read, every requested picture has answered and the worker
    // is idle. It is told only once, because loading_ is cleared.
    if (!loading_ || awaitingPage_ || pendingImages_ > 0 || worker().isBusy())
        return;
    loading_ = false;
    if (auto delegate = this->delegate())
        delegate->webViewDidFinishLoad(*this);
}

} // namespace platform
