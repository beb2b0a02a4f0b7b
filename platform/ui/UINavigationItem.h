#pragma once

#include "platform/ui/UIBarButtonItem.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// What the navigation bar shows while its screen is on top: the title, a left item in
// place of the back button, or no back button at all. Changes show at once.
class UINavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<UIBarButtonItem>& leftBarButtonItem() const { return leftItem_; }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

    // The bar showing the item listens to its changes; one listener at a time.
    void setChangeListener(const void* listener, std::function<void()> changed);
    // Only if that listener is still the one listening.
    void removeChangeListener(const void* listener);

private:
    void changed();

    std::string title_;
    std::shared_ptr<UIBarButtonItem> leftItem_;
    bool hidesBackButton_ = false;
    const void* listener_ = nullptr;
    std::function<void()> listenerChanged_;
};

} // namespace platform
