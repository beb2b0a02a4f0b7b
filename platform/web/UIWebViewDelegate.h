#pragma once

#include "platform/foundation/NSError.h"

namespace platform {

class UIWebView;

// Told by a web view how its loads go, on the main thread. Every callback has an empty
// default, so a delegate answers only what it cares about.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual void webViewDidStartLoad(UIWebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(UIWebView& /*webView*/) {}
    virtual void didFailLoadWithError(UIWebView& /*webView*/, const NSError& /*error*/) {}
};

} // namespace platform
