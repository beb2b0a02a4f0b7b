#pragma once

#include "platform/ui/UIViewController.h"
#include "platform/web/UIWebView.h"
#include "platform/web/UIWebViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

// The preview page of one work in a web view that fills the screen and does not scroll,
// under the back item. Made anew for each preview; a page that cannot load stays blank.
class PreviewController : public platform::UIViewController, public platform::UIWebViewDelegate {
public:
    using Text = std::optional<std::string>;

    // The page's address; only http and https addresses load.
    const Text& webViewUrl() const { return webViewUrl_; }
    void setWebViewUrl(Text v) { webViewUrl_ = std::move(v); }
    // The navigation title, the work's name.
    const Text& title1() const { return title1_; }
    void setTitle1(Text v) { title1_ = std::move(v); }
    std::shared_ptr<platform::UIWebView> webView() const { return webView_.lock(); }
    void setWebView(const std::shared_ptr<platform::UIWebView>& v) { webView_ = v; }

    void viewDidLoad() override;
    // Back item: pops the preview, animated.
    void singleTap();

private:
    Text webViewUrl_;
    Text title1_;
    std::weak_ptr<platform::UIWebView> webView_;
};
