#include "platform/ui/UIResponder.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIKeyboard.h"

namespace platform {

namespace {
UIResponder* current = nullptr;
// Set while the first responder passes from one responder to the next: the keyboard
// stays up, so the resigning one must not send it away.
bool handingOver = false;
bool keyboardShown = false;
} // namespace

UIResponder::~UIResponder() {
    // No notification from here: this may run as the program ends, after the centre.
    if (current == this) {
        current = nullptr;
        keyboardShown = false;
    }
}

UIResponder* UIResponder::firstResponder() {
    return current;
}

bool UIResponder::becomeFirstResponder() {
    if (current == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (current != nullptr) {
        handingOver = true;
        const bool resigned = current->resignFirstResponder();
        handingOver = false;
        if (!resigned)
            return false;
    }
    current = this;
    keyboardShown = true;
    NSNotificationCenter::defaultCenter().postNotification(UIKeyboard::willShowNotification,
                                                           UIKeyboard::userInfo());
    return true;
}

bool UIResponder::resignFirstResponder() {
    if (current != this)
        return true;
    current = nullptr;
    if (!handingOver && keyboardShown) {
        keyboardShown = false;
        NSNotificationCenter::defaultCenter().postNotification(UIKeyboard::willHideNotification,
                                                               UIKeyboard::userInfo());
    }
    return true;
}

void UIResponder::touchesBegan(const UITouch& touch) {
    if (UIResponder* next = nextResponder())
        next->touchesBegan(touch);
}

void UIResponder::touchesMoved(const UITouch& touch) {
    if (UIResponder* next = nextResponder())
        next->touchesMoved(touch);
}

void UIResponder::touchesEnded(const UITouch& touch) {
    if (UIResponder* next = nextResponder())
        next->touchesEnded(touch);
}

void UIResponder::touchesCancelled(const UITouch& touch) {
    if (UIResponder* next = nextResponder())
        next->touchesCancelled(touch);
}

void UIResponder::insertText(const std::string&) {}

void UIResponder::deleteBackward() {}

} // namespace platform
