#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace platform {

class UIWindow;

// Draws a window as it shows now (running animations at the current clock time) after
// bringing its layout and display up to date, and marks it rendered.
class WindowRenderer {
public:
    using Surface = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;

    // Into `cr`, whose user space is in points; black where the window shows nothing.
    static void render(UIWindow& window, cairo_t* cr);
    // A new surface of the window's size at the main screen's scale.
    static Surface renderToSurface(UIWindow& window);
    // Creates missing folders of the path; false when the file could not be written.
    static bool writePNG(UIWindow& window, const std::string& path);
};

} // namespace platform
