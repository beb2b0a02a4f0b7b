#pragma once

#include "platform/graphics/CGPoint.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplicationBackend.h"
#include "platform/ui/WindowRenderer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct SDL_Window;
union SDL_Event;

namespace platform {

class UIWindow;

// Runs the application in an SDL window that shows the main screen at its scale (smaller
// when the display is), drawn from the key window whenever it needs rendering. The left
// mouse button is a finger; the wheel scrolls horizontally scrolling views; typed text
// (through the input method), Backspace and Return go to the first responder; F12 saves
// a screenshot. Between events the main run loop runs; while nothing is due the loop
// sleeps in SDL until input, a timer, the next animation frame or a task posted from
// another thread. Closing the window stops the run loop.
// While the application has a launch screen, the window shows it instead of the key
// window, from the first turn of the run on.
class DesktopBackend : public UIApplicationBackend {
public:
    static constexpr double frameInterval = 1.0 / 60;

    DesktopBackend();
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Opens the window. Without a display (SDL would fall back to its offscreen driver
    // unasked) or when SDL fails, prints the reason and the fix and returns false.
    bool open() override;
    // Opens the window if needed, runs the main run loop until stopped, closes the window.
    int run() override;
    void close();

    // One turn between run loop passes: shows the key window if it needs rendering, then
    // waits up to `seconds` (one frame while an animation runs) for input and handles all
    // input that has come.
    void pumpEvents(double seconds);

    bool isOpen() const { return window_ != nullptr; }
    std::uint32_t windowID() const;
    // The window's size in its own coordinates, those of mouse events.
    int windowWidth() const;
    int windowHeight() const;
    // Frames drawn since the window opened.
    int framesShown() const { return frames_; }

private:
    void handle(const SDL_Event& event);
    void renderIfNeeded();
    void present();
    // A mouse position in the window's coordinates, in points of the screen.
    CGPoint screenPoint(int x, int y) const;
    void sendTouch(int phase, int x, int y);
    void scrollWheel(int x, int y, int notches);
    void saveScreenshot();

    bool started_ = false; // SDL is initialised
    SDL_Window* window_ = nullptr;
    std::uint32_t wakeEvent_ = 0;
    // Set while a wake-up event is queued, so that a burst of posts queues one.
    std::shared_ptr<std::atomic<bool>> wakePending_;
    WindowRenderer::Surface frame_;
    std::weak_ptr<UIWindow> shown_;
    std::optional<UIColor> launchScreenShown_;
    std::weak_ptr<UIWindow> touched_;
    int frames_ = 0;
};

} // namespace platform
