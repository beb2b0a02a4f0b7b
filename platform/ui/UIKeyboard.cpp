/*
 * Builds the keyboard's frame from the main screen's current bounds, and packs it into or reads it
 * back from a notification's JSON userInfo.
 */
#include "platform/ui/UIKeyboard.h"

#include "platform/ui/UIScreen.h"

namespace platform {

CGRect UIKeyboard::frame() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    // On a 320x480 screen this gives (0, 264, 320, 216).
    return CGRectMake(0, screen.size.height - height, screen.size.width, height);
}

nlohmann::json UIKeyboard::userInfo() {
    const CGRect f = frame();
    return {{frameEndUserInfoKey,
             {{"x", f.origin.x},
              {"y", f.origin.y},
              {"width", f.size.width},
              {"height", f.size.height}}}};
}

CGRect UIKeyboard::frameEnd(const nlohmann::json& userInfo) {
    if (!userInfo.is_object() || !userInfo.contains(frameEndUserInfoKey))
        return CGRectZero;
    const auto& f = userInfo[frameEndUserInfoKey];
    const auto number = [&](const char* key) {
        // A missing, non-object or non-numeric field reads as 0, so a partial frame still gives a
        // rectangle.
        return f.is_object() && f.contains(key) && f[key].is_number() ? f[key].get<double>() : 0.0;
    };
    return CGRectMake(number("x"), number("y"), number("width"), number("height"));
}

} // namespace platform
