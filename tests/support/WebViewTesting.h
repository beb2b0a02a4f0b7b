#pragma once

// What the web view tests and benchmarks share: a recording delegate and page text.

#include "platform/web/UIWebView.h"
#include "platform/web/UIWebViewDelegate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// Records what a web view tells its delegate, in order: "start", "finish", "fail CODE".
class WebViewEvents : public platform::UIWebViewDelegate {
public:
    void webViewDidStartLoad(platform::UIWebView&) override { all.push_back("start"); }
    void webViewDidFinishLoad(platform::UIWebView&) override { all.push_back("finish"); }
    void didFailLoadWithError(platform::UIWebView&, const platform::NSError& error) override {
        all.push_back("fail " + std::to_string(error.code));
    }

    // Since `all` was last cleared.
    bool finished() const { return std::ranges::find(all, "finish") != all.end(); }
    bool ended() const {
        return std::ranges::any_of(all, [](const std::string& event) { return event != "start"; });
    }

    std::vector<std::string> all;
};

// `piece` written `times` times over.
inline std::string repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace testsupport
