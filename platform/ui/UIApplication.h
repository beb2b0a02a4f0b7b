#pragma once

#include "platform/graphics/CGRect.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/Passkey.h"
#include "platform/ui/UIApplicationBackend.h"
#include "platform/ui/UIApplicationDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UIWindow;

// The application: its windows, in order from the bottom to the top, and its key
// window. It does not keep windows alive; whoever made a window holds it. It holds its
// delegate and the backend that runs it (headless unless replaced).
class UIApplication {
public:
    static UIApplication& sharedApplication();

    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const;

    const std::shared_ptr<UIApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    UIApplicationBackend& backend() const { return *backend_; }
    void setBackend(std::shared_ptr<UIApplicationBackend> backend);

    // The app's launch screen, a plain colour: what the backend shows in place of the
    // windows while the app launches, as the phone shows an app's launch screen until its
    // first frame. Showing a window ends it.
    const std::optional<UIColor>& launchScreenColor() const { return launchScreenColor_; }
    void setLaunchScreenColor(std::optional<UIColor> color) {
        launchScreenColor_ = std::move(color);
    }

    // The 20-point status bar along the top of the main screen.
    CGRect statusBarFrame() const;

    // While ignoring, touches are dropped: one that begins meanwhile is never delivered,
    // not even its end after ignoring stops; one already down is cancelled. The calls nest.
    // A navigation stack ignores them while a screen slides, as the phone's does.
    void beginIgnoringInteractionEvents() { ++ignoringInteraction_; }
    void endIgnoringInteractionEvents() {
        if (ignoringInteraction_ > 0)
            --ignoringInteraction_;
    }
    bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }

    // Typing from the backend, to the first responder: text ("\n" is the Return key) and
    // the Backspace key.
    void insertText(const std::string& text);
    void deleteBackward();

    // A window was shown or made key: it goes on top of the windows.
    void windowDidShow(const std::shared_ptr<UIWindow>& window, bool makeKey, Passkey<UIWindow>);

private:
    UIApplication() = default;

    std::vector<std::weak_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
    std::shared_ptr<UIApplicationDelegate> delegate_;
    int ignoringInteraction_ = 0;
    std::optional<UIColor> launchScreenColor_;
    std::shared_ptr<UIApplicationBackend> backend_ = std::make_shared<UIApplicationBackend>();
};

} // namespace platform
