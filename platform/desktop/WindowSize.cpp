/*
 * Scales the screen's pixel size down by one factor, never up.
 */
#include "platform/desktop/WindowSize.h"

#include <algorithm>
#include <cmath>

namespace platform {

WindowSize fitWindowSize(double width, double height, double scale, int availableWidth,
                         int availableHeight) {
    const double fullWidth = width * scale;
    const double fullHeight = height * scale;
    double factor = 1;
    if (availableWidth > 0 && availableHeight > 0)
        factor = std::min({1.0, availableWidth / fullWidth, availableHeight / fullHeight});
    return {static_cast<int>(std::lround(fullWidth * factor)),
            static_cast<int>(std::lround(fullHeight * factor))};
}

} // namespace platform
