#pragma once

#include "platform/ui/UIBarButtonItem.h"

#include <memory>
#include <string>

namespace platform {

class UINavigationBar;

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

private:
    friend class UINavigationBar;
    void changed();

    std::string title_;
    std::shared_ptr<UIBarButtonItem> leftItem_;
    bool hidesBackButton_ = false;
    std::weak_ptr<UINavigationBar> bar_; // the bar showing it, if any
};

} // namespace platform
