/*
 * Stores the item's title, left button and back-button flag. Each setter calls the single
 * registered listener only when it really changes a value, so setting an equal value notifies no
 * one.
 */
#include "platform/ui/UINavigationItem.h"

namespace platform {

void UINavigationItem::setTitle(const std::string& title) {
    if (title == title_)
        return;
    title_ = title;
    changed();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    // Compares pointers, not contents: a different item with equal contents still notifies.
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

void UINavigationItem::setChangeListener(const void* listener, std::function<void()> changed) {
    listener_ = listener;
    listenerChanged_ = std::move(changed);
}

void UINavigationItem::removeChangeListener(const void* listener) {
    // A listener that has already been replaced cannot clear the one that replaced it.
    if (listener_ != listener)
        return;
    listener_ = nullptr;
    listenerChanged_ = nullptr;
}

void UINavigationItem::changed() {
    if (listenerChanged_)
        listenerChanged_();
}

} // namespace platform
