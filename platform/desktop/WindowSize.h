#pragma once

namespace platform {

struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

// The pixel size of a window that shows a screen of `width` x `height` points at `scale`:
// the full size, or less, keeping the aspect ratio, to fit the available area. An area
// not known (zero or less) leaves the full size.
WindowSize fitWindowSize(double width, double height, double scale, int availableWidth,
                         int availableHeight);

} // namespace platform
