#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "platform/web/HtmlPageDrawing.h"
#include "platform/web/HtmlPageLimits.h"
#include "platform/web/UIWebViewDelegate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class HtmlPageWorker;
class UIWebViewDocumentView;

// A view that shows a web page: loaded through the URL loading layer, laid out to the
// view's width with its HTML and CSS (HtmlDocument) on a worker thread (HtmlPageWorker)
// and shown in a scroll view. No script runs; the page's images are loaded the same way
// and drawn once they arrive. Until a page arrives, and after a failed load, the view is
// blank (white).
class UIWebView : public UIView {
public:
    UIWebView();
    explicit UIWebView(const CGRect& frame);
    ~UIWebView() override;

    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The page scrolls in it; its content size is the page's size.
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

    // Replaces what the view shows or loads. On later turns of the run loop the delegate
    // is told webViewDidStartLoad, then webViewDidFinishLoad once the page has arrived
    // (whatever its HTTP status) together with the images it asked for, or
    // didFailLoadWithError when no page came; an address that is not http or https fails
    // with NSURLErrorUnsupportedURL, and nothing is fetched for it. A page beyond the
    // limits of what may be laid out (checkHtmlPage, HtmlLayoutLimits) fails as one that
    // did not come. The finish is told once the page is shown with its images. A page
    // shows at most platformSettings().maxPagePictures distinct pictures, together within
    // pagePictureBytes decoded; those beyond are left out as broken ones.
    void loadRequest(const NSURLRequest& request);
    bool isLoading() const { return loading_; }

    void layoutSubviews() override;

private:
    HtmlPageWorker& worker();
    void pageArrived(const std::string& url, std::optional<std::string> data,
                     std::optional<NSHTTPURLResponse> response, std::optional<NSError> error);
    void pageDrawn(HtmlPageVerdict verdict, std::shared_ptr<const HtmlPageDrawing> drawing,
                   const std::vector<std::string>& imageRequests);
    void requestImage(const std::string& url);
    void imageArrived(std::uint64_t generation, const std::string& url,
                      std::shared_ptr<UIImage> image);
    void showDrawing(std::shared_ptr<const HtmlPageDrawing> drawing);
    void fail(const NSError& error);
    void finishIfComplete();

    std::weak_ptr<UIWebViewDelegate> delegate_;
    std::shared_ptr<UIWebViewDocumentView> documentView_; // first: the scroll view tells it
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<HtmlPageWorker> worker_;
    std::uint64_t generation_ = 0; // tells the answers of the current load from older ones
    bool loading_ = false;
    bool awaitingPage_ = false; // the page arrived and is being read
    int pendingImages_ = 0;
    std::size_t requestedImages_ = 0; // distinct pictures of the page fetched
    std::size_t imageBytes_ = 0;      // memory of its decoded pictures
};

} // namespace platform
