#pragma once

#include "platform/graphics/CGRect.h"

#include <nlohmann/json.hpp>

namespace platform {

// The on-screen keyboard as the app sees it: a 216-point panel along the bottom of the
// main screen, announced by notifications whose userInfo holds its end frame under
// frameEndUserInfoKey. It is not drawn.
class UIKeyboard {
public:
    static constexpr const char* willShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* willHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* frameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr double height = 216;

    // (0, H - 216, W, 216) on the main screen.
    static CGRect frame();
    // {frameEndUserInfoKey: {"x", "y", "width", "height"}} with frame().
    static nlohmann::json userInfo();
    // The end frame in a keyboard notification's userInfo; zero when it holds none.
    static CGRect frameEnd(const nlohmann::json& userInfo);
};

} // namespace platform
