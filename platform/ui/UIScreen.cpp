/*
 * Reads the main screen's bounds and scale from the platform settings at each call.
 */
#include "platform/ui/UIScreen.h"

#include "platform/foundation/PlatformSettings.h"

namespace platform {

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}

CGRect UIScreen::bounds() const {
    const auto& s = platformSettings();
    return CGRectMake(0, 0, s.screenWidth, s.screenHeight);
}

double UIScreen::scale() const {
    const double scale = platformSettings().screenScale;
    // A zero or negative scale reads as 1, so pixel rounding never divides by zero.
    return scale > 0 ? scale : 1;
}

} // namespace platform
