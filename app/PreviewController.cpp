/*
 * Builds the preview screen on load: the work's name as the title, a back item that pops the
 * screen, and a web view that fills the view, does not scroll and loads the stored address.
 */
#include "app/PreviewController.h"

#include "platform/foundation/NSURLRequest.h"
#include "service/XHBackItem.h"

using namespace platform;

void PreviewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // An unset name gives an empty title.
    navigationItem()->setTitle(title1_.value_or(""));
    installBackItem(shared_from_this(), [](UIViewController& screen) {
        if (auto* preview = dynamic_cast<PreviewController*>(&screen))
            preview->singleTap();
    });

    auto web = std::make_shared<UIWebView>(view()->bounds());
    webView_ = web;
    web->setDelegate(std::dynamic_pointer_cast<UIWebViewDelegate>(shared_from_this()));
    web->scrollView()->setScrollEnabled(false);
    view()->addSubview(web);
    // The web view loads only http and https; anything else leaves it blank.
    web->loadRequest(NSURLRequest::requestWithURL(webViewUrl_.value_or("")));
}

void PreviewController::singleTap() {
    popScreenAnimated(*this);
}
