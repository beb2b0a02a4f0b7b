/*
 * Carries out the page steps declared in HtmlPageWorker.h. load, clear, setViewport and setImage
 * add their changes to pending_ and call schedule, which posts one start to the main run loop.
 * start hands those changes and the shared Page to BackgroundQueue, where run builds or updates
 * the document, checks its verdict and records a drawing. The reply comes back on the main thread
 * and goes to the handler only while the epoch matches. It then starts the next step, and outcomes
 * that are not told are released through letGo.
 */
#include "platform/web/HtmlPageWorker.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/RunLoop.h"

#include <utility>

namespace platform {

struct HtmlPageWorker::Page {
    std::unique_ptr<HtmlDocument> document;
    std::vector<std::string> asked;
};

namespace {

// Pages and drawings can hold hundreds of MB; freeing them is work for a worker too.
template <class T> void letGo(T held) {
    // The empty task owns the value, so the value is destroyed along with the task inside the
    // queue and not by the caller.
    BackgroundQueue::shared().async([held = std::move(held)] {});
}

} // namespace

HtmlPageWorker::HtmlPageWorker(OutcomeHandler handler)
    : handler_(std::move(handler)), page_(std::make_shared<Page>()) {}

HtmlPageWorker::~HtmlPageWorker() {
    // A running step holds its own copy of page_, so the Page is freed by whichever holder goes
    // last.
    letGo(std::move(page_));
}

void HtmlPageWorker::load(std::string html, std::string baseUrl, CGSize viewport) {
    // A step already running for the old page replies with the old epoch, and its outcome is then
    // dropped.
    ++epoch_;
    // Viewport and images still pending for the old page are discarded, and clear makes run drop
    // the old document before it builds this one.
    pending_ = Changes{};
    pending_.clear = true;
    pending_.html = std::move(html);
    pending_.baseUrl = std::move(baseUrl);
    pending_.viewport = viewport;
    viewport_ = viewport;
    loaded_ = true;
    schedule();
}

void HtmlPageWorker::clear() {
    ++epoch_;
    pending_ = Changes{};
    pending_.clear = true;
    loaded_ = false;
    schedule();
}

void HtmlPageWorker::setViewport(CGSize viewport) {
    // Before a load, or after a refusal has reset loaded_, changes of viewport are ignored.
    if (!loaded_ || viewport == viewport_)
        return;
    viewport_ = viewport;
    pending_.viewport = viewport;
    schedule();
}

void HtmlPageWorker::setImage(std::string url, std::shared_ptr<UIImage> image) {
    if (!loaded_)
        return;
    pending_.images.emplace_back(std::move(url), std::move(image));
    schedule();
}

bool HtmlPageWorker::isBusy() const {
    return running_ || posted_ || pending_.any();
}

void HtmlPageWorker::schedule() {
    if (running_ || posted_)
        return;
    // Changes handed over later in this turn of the run loop join this step.
    posted_ = true;
    // The posted task holds only a weak pointer, so it does not keep the worker alive and does
    // nothing once the worker is gone.
    std::weak_ptr<HtmlPageWorker> weak = weak_from_this();
    RunLoop::main().post([weak] {
        if (auto self = weak.lock()) {
            self->posted_ = false;
            self->start();
        }
    });
}

void HtmlPageWorker::start() {
    if (running_ || !pending_.any())
        return;
    running_ = true;
    const std::uint64_t epoch = epoch_;
    std::weak_ptr<HtmlPageWorker> weak = weak_from_this();
    BackgroundQueue::shared().async<Outcome>(
        [page = page_, changes = std::exchange(pending_, Changes{})]() mutable {
            return run(*page, std::move(changes));
        },
        [weak, epoch](Outcome outcome) {
            auto self = weak.lock();
            if (!self) {
                letGo(std::move(outcome));
                return;
            }
            self->running_ = false;
            // A step with neither a drawing nor a refusal, such as one after clear, is not told,
            // and its image requests are dropped with it.
            const bool page = outcome.drawing || outcome.verdict != HtmlPageVerdict::Accepted;
            if (epoch == self->epoch_ && page) {
                if (outcome.verdict != HtmlPageVerdict::Accepted)
                    self->loaded_ = false;
                if (self->handler_)
                    self->handler_(std::move(outcome));
            } else {
                letGo(std::move(outcome));
            }
            // This picks up changes gathered while the step ran, and the chain ends when none are
            // pending.
            self->start();
        });
}

HtmlPageWorker::Outcome HtmlPageWorker::run(Page& page, Changes changes) {
    Outcome outcome;
    if (changes.clear)
        page.document.reset(); // before the next page is read: one page at a time
    // When html is present, viewport-only updates and images in the same changes are not applied
    // to the new document.
    if (changes.html) {
        page.document = std::make_unique<HtmlDocument>(
            *changes.html, changes.baseUrl, changes.viewport.value_or(CGSizeZero),
            [&page](const std::string& url) { page.asked.push_back(url); });
    } else if (page.document) {
        if (changes.viewport)
            page.document->setViewport(*changes.viewport);
        page.document->setImages(changes.images);
    }
    // Requests are handed out even when the page is then refused.
    outcome.imageRequests = std::exchange(page.asked, {});
    if (!page.document)
        return outcome;
    outcome.verdict = page.document->verdict();
    if (outcome.verdict != HtmlPageVerdict::Accepted) {
        page.document.reset();
        return outcome;
    }
    HtmlDocument& document = *page.document;
    const CGSize size = document.contentSize();
    outcome.drawing = HtmlPageDrawing::record(size, [&](CGContext& context) {
        document.draw(context, CGRect{CGPointZero, size});
    });
    return outcome;
}

} // namespace platform
