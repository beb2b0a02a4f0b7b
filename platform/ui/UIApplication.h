#pragma once

#include <memory>
#include <vector>

namespace platform {

class UIWindow;

// The application: its windows, in order from the bottom to the top, and its key
// window. It does not keep windows alive; whoever made a window holds it.
class UIApplication {
public:
    static UIApplication& sharedApplication();

    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const;

private:
    friend class UIWindow;
    UIApplication() = default;
    void windowDidShow(const std::shared_ptr<UIWindow>& window, bool makeKey);

    std::vector<std::weak_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
};

} // namespace platform
