/*
 * Test fixture that runs the desktop backend headless on SDL's offscreen driver and feeds it input
 * as the mouse and keyboard would. `Environment` records each variable's value from before its
 * first `set` and puts it back when destroyed; the fixture uses it for `SDL_VIDEODRIVER`. Each
 * input helper builds a zeroed SDL event aimed at the backend's window ID, converts points to
 * window coordinates with `x`/`y`, and queues it with `push`. Queued events take effect only once
 * `pump` runs, which `click` and `dragBy` do themselves; `pixelAt` then reads the result back from
 * the window surface.
 */
#pragma once

#include "platform/desktop/DesktopBackend.h"
#include "platform/graphics/CGPoint.h"
#include "platform/ui/UIView.h"
#include "tests/support/HeadlessTest.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // Each saved name is restored once: a value it had is written back, and a name that was unset
    // before is removed again.
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        // The old value is captured only on the first `set` of a name, so later sets still restore
        // what was there before the test began.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // A missing variable is stored as `nullopt`, which is different from a variable that
            // was set to an empty string.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The headless fixture with a desktop backend on SDL's offscreen driver. Input is pushed
// onto SDL's event queue at points of the screen, as the mouse would send it.
class DesktopFixture : public HeadlessTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; `SDL_VIDEODRIVER` is set afterwards, so the variable
        // is already in place before any test body runs.
        HeadlessTest::SetUp();
        environment_.set("SDL_VIDEODRIVER", "offscreen");
    }
    void TearDown() override {
        // The backend is closed before the base fixture's teardown. `environment_` is destroyed
        // after `backend_`, so the variables go back only once the backend is gone.
        backend_->close();
        HeadlessTest::TearDown();
    }

    // Window points to the SDL window's coordinates.
    int x(double points) const { return static_cast<int>(points * backend_->windowWidth() / 375); }
    // Points are scaled from a 375 × 667 space to the window's size and truncated. For example,
    // with a window 750 wide, the point x = 100 maps to 100 × 750 / 375 = 200.
    int y(double points) const { return static_cast<int>(points * backend_->windowHeight() / 667); }

    // `SDL_PushEvent` returns 1 when it queues the event. A fatal assertion here ends only `push`,
    // and the calling helper goes on.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void mouseButton(Uint32 type, platform::CGPoint point, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.button.type = type;
        event.button.windowID = backend_->windowID();
        event.button.button = button;
        // The pressed state follows the event type, so callers pass only the type.
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x(point.x);
        event.button.y = y(point.y);
        push(event);
    }
    void mouseMove(platform::CGPoint point, Uint32 buttons = SDL_BUTTON_LMASK) {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.windowID = backend_->windowID();
        // By default the motion event reports the left button as held, as a drag does.
        event.motion.state = buttons;
        event.motion.x = x(point.x);
        event.motion.y = y(point.y);
        push(event);
    }
    void click(platform::CGPoint point, Uint8 button = SDL_BUTTON_LEFT) {
        mouseButton(SDL_MOUSEBUTTONDOWN, point, button);
        mouseButton(SDL_MOUSEBUTTONUP, point, button);
        // The down and up events are queued first and then handled in a single pump.
        pump();
    }
    // At the centre of the view.
    void click(const platform::UIView& view) {
        // The centre of the view's bounds is converted with a null target view and then clicked.
        const platform::CGRect b = view.bounds();
        click(view.convertPointToView(
            platform::CGPointMake(platform::CGRectGetMidX(b), platform::CGRectGetMidY(b)),
            nullptr));
    }
    void dragBy(platform::CGPoint start, double dx) {
        mouseButton(SDL_MOUSEBUTTONDOWN, start);
        // Ten motion steps of dx/10 each. With dx = 50 the pointer moves to start.x + 5, +10, …,
        // +50, so the last move lands on the point where the button comes up. The drag is
        // horizontal only.
        for (int step = 1; step <= 10; ++step)
            mouseMove(platform::CGPointMake(start.x + dx * step / 10, start.y));
        mouseButton(SDL_MOUSEBUTTONUP, platform::CGPointMake(start.x + dx, start.y));
        pump();
    }
    void wheel(platform::CGPoint point, int wheelX, int wheelY, bool flipped = false) {
        SDL_Event event{};
        event.wheel.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = backend_->windowID();
        event.wheel.x = wheelX;
        event.wheel.y = wheelY;
        // `flipped` only sets the direction field; `x` and `y` are passed through unchanged.
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = x(point.x);
        event.wheel.mouseY = y(point.y);
        push(event);
    }
    void typeText(const std::string& text) {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.windowID = backend_->windowID();
        // The copy stops at one byte short of the buffer. The zeroed event keeps the terminator in
        // place, and longer text is cut off.
        std::strncpy(event.text.text, text.c_str(), sizeof event.text.text - 1);
        push(event);
    }
    void key(SDL_Keycode sym) {
        SDL_Event event{};
        // Only a key-down is sent, with just the keycode set; no key-up follows.
        event.key.type = SDL_KEYDOWN;
        event.key.windowID = backend_->windowID();
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = sym;
        push(event);
    }
    void windowEvent(Uint8 what) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = backend_->windowID();
        event.window.event = what;
        push(event);
    }
    // Handles the queued input, then runs what it posted.
    void pump() {
        // Zero is passed to `pumpEvents`, and `runPending` runs afterwards so that work posted by
        // the handlers also completes.
        backend_->pumpEvents(0);
        runPending();
    }
    // The colour of the window's pixel at a point, as 0xRRGGBB.
    Uint32 pixelAt(platform::CGPoint point) {
        SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(backend_->windowID()));
        // With no surface, the failure is recorded and 0 is returned, which looks the same as a
        // black pixel.
        EXPECT_NE(surface, nullptr);
        if (!surface)
            return 0;
        // The row is found by `pitch` rather than by width times bytes, because surface rows can
        // carry padding.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y(point.y) * surface->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x(point.x) * surface->format->BytesPerPixel, sizeof pixel);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        // The channels are decoded through the surface's own format and packed as 0xRRGGBB. For
        // example, r = 0x12, g = 0x34, b = 0x56 gives 0x123456.
        return Uint32{r} << 16 | Uint32{g} << 8 | b;
    }

    Environment environment_;
    // Created together with the fixture, before `SetUp`, and shared by all the helpers.
    std::shared_ptr<platform::DesktopBackend> backend_ =
        std::make_shared<platform::DesktopBackend>();
};
