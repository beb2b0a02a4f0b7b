#include "platform/ui/UIApplication.h"

#include "platform/ui/UIResponder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UpdateCycle.h"

#include <algorithm>

namespace platform {

UIApplication& UIApplication::sharedApplication() {
    // Never destroyed, as on the phone: at exit the delegate, and the windows and screens
    // it holds, would otherwise end after the run loop and notification centre that their
    // destructors still reach.
    static UIApplication* const application = new UIApplication;
    return *application;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    std::vector<std::shared_ptr<UIWindow>> live;
    for (const auto& weak : windows_)
        if (auto window = weak.lock())
            live.push_back(std::move(window));
    return live;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    return keyWindow_.lock();
}

void UIApplication::windowDidShow(const std::shared_ptr<UIWindow>& window, bool makeKey,
                                  Passkey<UIWindow>) {
    std::erase_if(windows_, [&](const auto& weak) {
        const auto w = weak.lock();
        return !w || w == window;
    });
    windows_.push_back(window);
    if (!window->isHidden())
        launchScreenColor_.reset();
    if (makeKey)
        keyWindow_ = window;
    UpdateCycle::request();
}

void UIApplication::setBackend(std::shared_ptr<UIApplicationBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_shared<UIApplicationBackend>();
}

CGRect UIApplication::statusBarFrame() const {
    return CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 20);
}

void UIApplication::insertText(const std::string& text) {
    // Key by key as far as it matters: Return may hand the focus on, and what follows
    // goes to the new first responder.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        if (UIResponder* responder = UIResponder::firstResponder())
            responder->insertText(text.substr(start, stop - start));
        start = stop;
    }
}

void UIApplication::deleteBackward() {
    if (UIResponder* responder = UIResponder::firstResponder())
        responder->deleteBackward();
}

} // namespace platform
