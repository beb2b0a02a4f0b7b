/*
 * Renders windows through Cairo. render brings layout and display up to date, fills the window's
 * frame black, draws the layer tree offset by the frame's origin, and marks the layer rendered.
 * renderToSurface makes an ARGB image at the main screen's scale, shifted so the window's origin
 * lands at the surface's top-left corner. writePNG saves that image. The process's first render
 * can print one timing line.
 */
#include "platform/ui/WindowRenderer.h"

#include "platform/graphics/CairoContext.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

// With TOVIRA_TRACE_STARTUP set, the end of the process's first frame goes to stderr.
void traceFirstFrame() {
    static bool traced = false;
    // Only the first call reads the environment; every later frame returns here at once.
    if (traced)
        return;
    traced = true;
    if (std::getenv("TOVIRA_TRACE_STARTUP") == nullptr)
        return;
    // Measured from steady_clock's epoch, which the standard does not fix to process start.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "startup: first frame %.3f ms\n",
                 std::chrono::duration<double, std::milli>(now).count());
}

} // namespace

void WindowRenderer::render(UIWindow& window, cairo_t* cr) {
    window.layoutIfNeeded();
    window.layer()->displayIfNeeded();
    const CGRect frame = window.frame();
    // Save and restore keep the caller's source colour and transform as they were.
    cairo_save(cr);
    cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    {
        // The block ends the CairoContext's lifetime before cairo_restore.
        CairoContext context(cr);
        context.translateCTM(frame.origin.x, frame.origin.y);
        window.layer()->renderInContext(context);
    }
    cairo_restore(cr);
    window.layer()->markRendered();
    traceFirstFrame();
}

WindowRenderer::Surface WindowRenderer::renderToSurface(UIWindow& window) {
    const double scale = UIScreen::mainScreen().scale();
    const CGSize size = window.frame().size;
    // Pixels are rounded up: a 100.25-point-wide window at scale 2 gives ceil(200.5) = 201 pixels.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                               static_cast<int>(std::ceil(size.width * scale)),
                                               static_cast<int>(std::ceil(size.height * scale))),
                    cairo_surface_destroy);
    // The device scale lets render draw in points while the pixels are at screen scale.
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    cairo_t* cr = cairo_create(surface.get());
    // Cancels render's shift to the frame origin, so a window at (10, 20) draws from the surface's
    // (0, 0).
    cairo_translate(cr, -window.frame().origin.x, -window.frame().origin.y);
    render(window, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool WindowRenderer::writePNG(UIWindow& window, const std::string& path) {
    std::error_code error;
    const std::filesystem::path file(path);
    // Folder errors go into `error` and are not checked here; an unwritable path then makes the
    // PNG write return false.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    const Surface surface = renderToSurface(window);
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform
