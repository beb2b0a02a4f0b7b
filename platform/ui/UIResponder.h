#pragma once

#include <string>

namespace platform {

class UITouch;

// An object that takes part in input: touches that its view does not handle go on to the
// next responder, and one responder at a time (the first responder) gets typed text.
// Becoming first responder (only text fields can) brings up the keyboard, also when the
// focus moves from one field to another; resigning without a successor sends it away
// (see UIKeyboard for the notifications).
class UIResponder {
public:
    UIResponder() = default;
    virtual ~UIResponder();
    UIResponder(const UIResponder&) = delete;
    UIResponder& operator=(const UIResponder&) = delete;

    static UIResponder* firstResponder();

    virtual UIResponder* nextResponder() const { return nullptr; }
    virtual bool canBecomeFirstResponder() const { return false; }
    // Takes the first responder from the one holding it; false when this responder cannot
    // become it or the holder refuses to resign.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return firstResponder() == this; }

    // One touch at a time; by default it goes on to the next responder.
    virtual void touchesBegan(const UITouch& touch);
    virtual void touchesMoved(const UITouch& touch);
    virtual void touchesEnded(const UITouch& touch);
    virtual void touchesCancelled(const UITouch& touch);

    // Keyboard input of the first responder; "\n" is the Return key.
    virtual void insertText(const std::string& text);
    virtual void deleteBackward();
};

} // namespace platform
