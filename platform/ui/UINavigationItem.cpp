#include "platform/ui/UINavigationItem.h"

#include "platform/ui/UINavigationBar.h"

namespace platform {

void UINavigationItem::setTitle(const std::string& title) {
    if (title == title_)
        return;
    title_ = title;
    changed();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    if (item == leftItem_)
        return;
    leftItem_ = std::move(item);
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides) {
    if (hides == hidesBackButton_)
        return;
    hidesBackButton_ = hides;
    changed();
}

void UINavigationItem::changed() {
    if (auto bar = bar_.lock())
        bar->itemDidChange(this);
}

} // namespace platform
