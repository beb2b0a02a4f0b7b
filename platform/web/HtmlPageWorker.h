#pragma once

#include "platform/graphics/CGSize.h"
#include "platform/graphics/UIImage.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/HtmlPageDrawing.h"
#include "platform/web/HtmlPageLimits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A web view's page, read, laid out and recorded on worker threads (BackgroundQueue), one
// step at a time, so that no page holds the main thread however long its layout. The main
// thread hands over a page, a new viewport and arrived pictures; what it hands over while
// a step runs, or in the same turn of the run loop, goes into one next step, so that
// pictures arriving together cost one layout. Each step's drawing comes back to the main
// thread; a page is let go on a worker too. Main thread only.
class HtmlPageWorker : public std::enable_shared_from_this<HtmlPageWorker> {
public:
    struct Outcome {
        // Accepted, or the limit that refused the page (then no drawing).
        HtmlPageVerdict verdict = HtmlPageVerdict::Accepted;
        std::shared_ptr<const HtmlPageDrawing> drawing;
        // The picture addresses the page asked for in this step, each once a page.
        std::vector<std::string> imageRequests;
    };
    // Told of each step's outcome for the page now held, on the main thread (not of steps
    // that only let a page go).
    using OutcomeHandler = std::function<void(Outcome outcome)>;

    explicit HtmlPageWorker(OutcomeHandler handler);
    ~HtmlPageWorker();
    HtmlPageWorker(const HtmlPageWorker&) = delete;
    HtmlPageWorker& operator=(const HtmlPageWorker&) = delete;

    // Replaces the page; outcomes of the one before are no longer told.
    void load(std::string html, std::string baseUrl, CGSize viewport);
    // Lets the page go.
    void clear();
    void setViewport(CGSize viewport);
    void setImage(std::string url, std::shared_ptr<UIImage> image);
    // A step runs or is to come: an outcome is still to be told.
    bool isBusy() const;

private:
    struct Page;
    struct Changes {
        bool clear = false;
        std::optional<std::string> html;
        std::string baseUrl;
        std::optional<CGSize> viewport;
        HtmlDocument::Images images;
        bool any() const { return clear || html || viewport || !images.empty(); }
    };

    void schedule();
    void start();
    static Outcome run(Page& page, Changes changes);

    OutcomeHandler handler_;
    std::shared_ptr<Page> page_; // only ever touched by the step that runs
    Changes pending_;
    bool loaded_ = false;
    CGSize viewport_;
    bool running_ = false;
    bool posted_ = false;
    std::uint64_t epoch_ = 0; // tells the steps of the page now held from older ones
};

} // namespace platform
