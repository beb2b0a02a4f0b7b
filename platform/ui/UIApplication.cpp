#include "platform/ui/UIApplication.h"

#include "platform/ui/UIWindow.h"
#include "platform/ui/UpdateCycle.h"

#include <algorithm>

namespace platform {

UIApplication& UIApplication::sharedApplication() {
    static UIApplication application;
    return application;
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

void UIApplication::windowDidShow(const std::shared_ptr<UIWindow>& window, bool makeKey) {
    std::erase_if(windows_, [&](const auto& weak) {
        const auto w = weak.lock();
        return !w || w == window;
    });
    windows_.push_back(window);
    if (makeKey)
        keyWindow_ = window;
    UpdateCycle::request();
}

} // namespace platform
