/*
 * Opens an SDL window and copies frames into its framebuffer; the frames are drawn with Cairo from
 * the key window, or filled with the launch-screen colour. It also turns SDL input into touches,
 * wheel steps, text and key actions for the application. run() opens the window, hands pumpEvents
 * to the main run loop as its waiting step, and closes the window afterwards. A wake handler
 * installed on the run loop pushes one registered SDL event, so that posted work ends the SDL
 * wait.
 */
#include "platform/desktop/DesktopBackend.h"

#include "platform/desktop/WindowSize.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

namespace platform {

namespace {

// Room left on the display for the window's title bar.
constexpr int kTitleBarAllowance = 48;

constexpr const char* kFix = "run under xvfb-run, or set SDL_VIDEODRIVER=offscreen";

// These two drivers run without a real display: open refuses them unless SDL_VIDEODRIVER named
// one, and neither is asked for usable bounds.
bool isStandIn(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy";
}

// Rounds up, so a wait never ends before the deadline: 0.0101 s becomes 11 ms. Infinity gives -1,
// which makes SDL wait with no timeout, and the cap keeps the cast from overflowing.
int toMilliseconds(double seconds) {
    if (std::isinf(seconds))
        return -1;
    return static_cast<int>(std::min(std::ceil(seconds * 1000), double{INT_MAX}));
}

// <program>-YYYYMMDD-HHMMSS-mmm.png in $XDG_PICTURES_DIR, else in the current folder.
std::filesystem::path screenshotPath() {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    const std::filesystem::path folder =
        pictures && *pictures ? std::filesystem::path(pictures) : std::filesystem::current_path();
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The millisecond part of the same instant, 0 to 999, is printed as three digits so that shots
    // taken in one second still get distinct names.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    char name[96];
    std::snprintf(name, sizeof name, "%s-%s-%03d.png", program_invocation_short_name, stamp,
                  static_cast<int>(millis));
    // Made absolute so that the printed path is complete even when XDG_PICTURES_DIR is relative.
    return std::filesystem::absolute(folder / name);
}

} // namespace

// frame_ starts empty and owns its surface through cairo_surface_destroy, so each reset frees the
// previous frame.
DesktopBackend::DesktopBackend() : frame_(nullptr, cairo_surface_destroy) {}

DesktopBackend::~DesktopBackend() {
    close();
}

bool DesktopBackend::open() {
    if (window_)
        return true;
    // Read before SDL_Init: one of the displayless drivers is accepted only when the user named
    // it.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool driverAsked = asked && *asked;
    // The input method shows what is being composed itself; we draw committed text only.
    SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
    // Frames are drawn by Cairo and copied whole into the window's own framebuffer;
    // putting a GPU texture behind it would only load OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "cannot open a window (" << SDL_GetError() << "): with no display, " << kFix
                  << '\n';
        return false;
    }
    // Set right after SDL_Init so that close() also runs SDL_Quit on every later failure path.
    started_ = true;
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!driverAsked && isStandIn(driver)) {
        close();
        std::cerr << "no display: " << kFix << '\n';
        return false;
    }

    const CGRect screen = UIScreen::mainScreen().bounds();
    int availableWidth = 0;
    int availableHeight = 0;
    SDL_Rect usable;
    // A stand-in driver's display is made up; the window keeps its full size there.
    if (!isStandIn(driver) && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        availableWidth = usable.w;
        // Only the height loses the title-bar room; with no usable bounds both sizes stay 0 and
        // fitWindowSize keeps the full size.
        availableHeight = usable.h - kTitleBarAllowance;
    }
    const WindowSize size =
        fitWindowSize(screen.size.width, screen.size.height, UIScreen::mainScreen().scale(),
                      availableWidth, availableHeight);
    window_ = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, size.width, size.height, 0);
    wakeEvent_ = SDL_RegisterEvents(1);
    // SDL_RegisterEvents returns (Uint32)-1 when no user event numbers are left.
    if (!window_ || wakeEvent_ == static_cast<std::uint32_t>(-1)) {
        std::cerr << "cannot open a window: " << SDL_GetError() << '\n';
        close();
        return false;
    }
    // Without a surface, frame_ stays empty and renderIfNeeded creates it later.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window_);
        // The frame's memory is first touched here rather than in the app's first frame,
        // which would wait tens of milliseconds on it in a fresh process.
        frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surface->w, surface->h));
        cairo_t* cr = cairo_create(frame_.get());
        cairo_paint(cr);
        cairo_destroy(cr);
    }

    wakePending_ = std::make_shared<std::atomic<bool>>(false);
    // The handler captures the flag and the event type, not this. exchange(true) lets only the
    // first call since the last wake event was handled push an event; handle() clears the flag
    // when that event arrives.
    RunLoop::main().setWakeHandler([pending = wakePending_, type = wakeEvent_] {
        if (pending->exchange(true))
            return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    // Makes SDL deliver SDL_TEXTINPUT events.
    SDL_StartTextInput();
    frames_ = 0;
    return true;
}

void DesktopBackend::close() {
    // started_ makes repeated calls harmless; close is called from failed opens, from run() and
    // from the destructor.
    if (!started_)
        return;
    started_ = false;
    // Removed before SDL_Quit, so the handler no longer pushes events after SDL is shut down.
    RunLoop::main().setWakeHandler(nullptr);
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // With these cleared, the first renderIfNeeded after a new open draws again.
    frame_.reset();
    shown_.reset();
    launchScreenShown_.reset();
    touched_.reset();
    SDL_Quit();
}

int DesktopBackend::run() {
    if (!open())
        return 1;
    // What the app shows as it launches (its launch screen) is on screen before the work
    // it posted runs.
    renderIfNeeded();
    // pumpEvents receives the time the run loop may wait.
    RunLoop::main().run([this](double seconds) { pumpEvents(seconds); });
    close();
    return 0;
}

std::uint32_t DesktopBackend::windowID() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

int DesktopBackend::windowWidth() const {
    int width = 0;
    if (window_)
        SDL_GetWindowSize(window_, &width, nullptr);
    return width;
}

int DesktopBackend::windowHeight() const {
    int height = 0;
    if (window_)
        SDL_GetWindowSize(window_, nullptr, &height);
    return height;
}

void DesktopBackend::pumpEvents(double seconds) {
    if (!window_)
        return;
    renderIfNeeded();
    // While the shown window still needs rendering, the wait is cut to 1/60 s so that the next
    // frame is drawn in time.
    if (const auto shown = shown_.lock(); shown && shown->needsRender())
        seconds = std::min(seconds, frameInterval);
    SDL_Event event;
    // Zero or less polls without waiting.
    const bool got = seconds > 0 ? SDL_WaitEventTimeout(&event, toMilliseconds(seconds)) != 0
                                 : SDL_PollEvent(&event) != 0;
    if (!got)
        return;
    // Once one event has arrived, everything already queued is handled in the same turn without
    // waiting.
    do {
        handle(event);
    } while (window_ && SDL_PollEvent(&event));
}

void DesktopBackend::handle(const SDL_Event& event) {
    UIApplication& application = UIApplication::sharedApplication();
    switch (event.type) {
    case SDL_QUIT:
        RunLoop::main().stop();
        break;
    case SDL_WINDOWEVENT:
        // EXPOSED only copies the last frame again; nothing is redrawn.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            RunLoop::main().stop();
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            present();
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Only the left button makes touches, and motion counts only while that button is held.
        if (event.button.button == SDL_BUTTON_LEFT)
            sendTouch(UITouchPhaseBegan, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.state & SDL_BUTTON_LMASK)
            sendTouch(UITouchPhaseMoved, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            sendTouch(UITouchPhaseEnded, event.button.x, event.button.y);
        break;
    case SDL_MOUSEWHEEL: {
        const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // Turning the wheel down, or tilting it right, goes on towards the end.
        const int notches = sign * (event.wheel.x - event.wheel.y);
        if (notches != 0)
            scrollWheel(event.wheel.mouseX, event.wheel.mouseY, notches);
        break;
    }
    case SDL_TEXTINPUT:
        application.insertText(event.text.text);
        break;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            application.deleteBackward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            application.insertText("\n");
            break;
        case SDLK_F12:
            // Auto-repeat is ignored, so holding F12 saves one screenshot.
            if (!event.key.repeat)
                saveScreenshot();
            break;
        default:
            break;
        }
        break;
    default:
        // The wake event carries nothing; clearing the flag lets the next post queue another one.
        if (event.type == wakeEvent_ && wakePending_)
            wakePending_->store(false);
        break;
    }
}

CGPoint DesktopBackend::screenPoint(int x, int y) const {
    const CGRect screen = UIScreen::mainScreen().bounds();
    // Window pixels become screen points: a 1170-pixel-wide window on a 390-point screen maps x =
    // 585 to 195.
    return CGPointMake(x * screen.size.width / windowWidth(),
                       y * screen.size.height / windowHeight());
}

void DesktopBackend::sendTouch(int phase, int x, int y) {
    const CGPoint point = screenPoint(x, y);
    // The whole touch goes to the window it began in, even if another became key meanwhile.
    if (phase == UITouchPhaseBegan)
        touched_ = UIApplication::sharedApplication().keyWindow();
    const auto window = touched_.lock();
    // The window was locked before the reset, so the Ended phase itself still reaches it.
    if (phase == UITouchPhaseEnded)
        touched_.reset();
    if (window)
        window->sendTouch(static_cast<UITouchPhase>(phase), point);
}

void DesktopBackend::scrollWheel(int x, int y, int notches) {
    const auto window = UIApplication::sharedApplication().keyWindow();
    // Wheel steps go to the current key window at the pointer position.
    if (window)
        window->sendWheel(screenPoint(x, y), notches);
}

void DesktopBackend::renderIfNeeded() {
    const auto& launchScreen = UIApplication::sharedApplication().launchScreenColor();
    const auto window = launchScreen ? nullptr : UIApplication::sharedApplication().keyWindow();
    // During a launch screen, drawing is skipped if the same colour is already shown. Otherwise it
    // is skipped when there is no key window, or when the key window is already shown and needs no
    // render. A new key window therefore draws.
    if (launchScreen ? launchScreen == launchScreenShown_
                     : !window || (window == shown_.lock() && !window->needsRender()))
        return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target)
        return;
    // Recreated whenever the window surface's size differs from the frame's.
    if (!frame_ || cairo_image_surface_get_width(frame_.get()) != target->w ||
        cairo_image_surface_get_height(frame_.get()) != target->h)
        frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target->w, target->h));
    cairo_t* cr = cairo_create(frame_.get());
    if (launchScreen) {
        cairo_set_source_rgb(cr, launchScreen->red(), launchScreen->green(), launchScreen->blue());
        cairo_paint(cr);
        // Forgetting the shown window makes the first key window after the launch screen count as
        // new.
        shown_.reset();
    } else {
        const CGRect screen = UIScreen::mainScreen().bounds();
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        // Maps screen points to surface pixels: 390 points on a 1170-pixel surface gives a scale
        // of 3.
        cairo_scale(cr, target->w / screen.size.width, target->h / screen.size.height);
        WindowRenderer::render(*window, cr);
        shown_ = window;
    }
    // Recorded in both branches; it becomes empty once the launch screen ends.
    launchScreenShown_ = launchScreen;
    cairo_destroy(cr);
    // Flushed so that Cairo's drawing is in memory before present reads the pixels.
    cairo_surface_flush(frame_.get());
    ++frames_;
    present();
}

void DesktopBackend::present() {
    SDL_Surface* target = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!frame_ || !target)
        return;
    // The pixels are wrapped, not copied, so frame_ must outlive source, which is freed right
    // after the blit. Both formats are 32-bit native-order ARGB words.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(frame_.get()), cairo_image_surface_get_width(frame_.get()),
        cairo_image_surface_get_height(frame_.get()), 32,
        cairo_image_surface_get_stride(frame_.get()), SDL_PIXELFORMAT_ARGB8888);
    if (!source)
        return;
    // Copies the pixels as they are instead of blending their alpha over the old content.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
}

void DesktopBackend::saveScreenshot() {
    const auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    // What the window shows, at the screen's full scale.
    renderIfNeeded();
    const std::string path = screenshotPath().string();
    if (WindowRenderer::writePNG(*window, path))
        std::cout << "screenshot: " << path << std::endl;
    else
        std::cerr << "screenshot: cannot write " << path << '\n';
}

} // namespace platform
