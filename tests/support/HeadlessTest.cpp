/*
 * Implements the headless screen-test fixture. SetUp puts the main run loop on a manual clock,
 * points the XDG folders into a temporary folder, fixes the screen size and scale, and shows one
 * window. TearDown undoes this in the reverse order. The input helpers run pending work, turn a
 * view's centre into window coordinates and send touch phases to the key window. They run pending
 * work again afterwards so that the test sees the result. findViewByText searches every window
 * from front to back for a visible label, button or text field with the given text.
 */
#include "tests/support/HeadlessTest.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UILabel.h"
#include "platform/ui/controls/UITextField.h"

using namespace platform;

namespace {
// Each of these variables is pointed at its own subfolder of the test's temporary folder, so
// settings and caches stay out of the user's folders.
const char* const kFolders[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
// A drag is sent as this many moves. A drag of 200 points therefore moves 20 points per step.
constexpr int kDragSteps = 10;

bool isShown(const UIView& view) {
    // A view counts as shown only if neither it nor any view holding it is hidden or almost fully
    // transparent. An alpha below 0.01 counts as invisible.
    for (const UIView* v = &view; v != nullptr; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

bool reads(const UIView& view, const std::string& text) {
    if (const auto* label = dynamic_cast<const UILabel*>(&view))
        return label->text() == text;
    if (const auto* button = dynamic_cast<const UIButton*>(&view))
        return button->titleForState(button->state()) == text;
    if (const auto* field = dynamic_cast<const UITextField*>(&view))
        return field->text() == text || (field->text().empty() && field->placeholder() == text);
    return false;
}

// Front to back: the last subview first, each view after what it holds.
std::shared_ptr<UIView> find(const std::shared_ptr<UIView>& view, const std::string& text) {
    const auto subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        // A button's title is the button's; its label is not looked at on its own.
        if (dynamic_cast<const UIButton*>(view.get()) != nullptr)
            break;
        // Subviews are searched from last to first, so a match in a view drawn in front is found
        // before one drawn behind it.
        if (auto found = find(*it, text))
            return found;
    }
    // A view matches only if it reads the text and is shown. A hidden match returns null, and the
    // search moves on.
    return reads(*view, text) && isShown(*view) ? view : nullptr;
}
} // namespace

void HeadlessTest::SetUp() {
    // The clock starts at kStart, so times in the tests are counted from a fixed, known value.
    RunLoop::main().useManualClock(kStart);

    folder_.emplace("tovira-headless");
    environment_.emplace();
    for (const char* name : kFolders) {
        const auto path = folder_->path() / name;
        std::filesystem::create_directories(path);
        environment_->set(name, path);
    }

    settings_.emplace();
    // Every test starts on a 375 × 667 point screen at scale 2, unless the test changes the
    // platform settings itself.
    settings_->changePlatform([](platform::PlatformSettings& s) {
        s.screenWidth = 375;
        s.screenHeight = 667;
        s.screenScale = 2;
    });

    window_ = std::make_shared<UIWindow>();
    window_->makeKeyAndVisible();
}

void HeadlessTest::TearDown() {
    // The first responder is released first, so no text field keeps the keyboard while the window
    // goes away.
    if (UIResponder* responder = UIResponder::firstResponder())
        responder->resignFirstResponder();
    UIApplication::sharedApplication().setDelegate(nullptr);
    window_.reset();
    // Running pending work after the window is released lets posted teardown work finish while the
    // manual clock is still in use.
    runPending();
    RunLoop::main().useRealClock();

    // Settings saved by the test land before their folder goes.
    AtomicFileWriter::waitForAll();
    // The settings, the environment and the folder are released in the reverse order of SetUp, so
    // settings are restored before the folder they were saved in is removed.
    settings_.reset();
    environment_.reset();
    folder_.reset();
}

std::shared_ptr<UIWindow> HeadlessTest::keyWindow() const {
    auto key = UIApplication::sharedApplication().keyWindow();
    // The app's own key window is preferred when it has one. Otherwise the test's window is used.
    return key ? key : window_;
}

void HeadlessTest::send(int phase, CGPoint point) {
    keyWindow()->sendTouch(static_cast<UITouchPhase>(phase), point);
}

void HeadlessTest::tap(const UIView& view) {
    runPending();
    const CGRect b = view.bounds();
    const CGPoint centre =
        view.convertPointToView(CGPointMake(CGRectGetMidX(b), CGRectGetMidY(b)), nullptr);
    // The view's centre is hit-tested in window coordinates to find out what would actually
    // receive the touch.
    const auto hit = keyWindow()->hitTest(centre);
    // The touch may go to the view, to something inside it, or (when the view takes no
    // touches itself) to what holds it; anything else lies over it.
    if (!hit || (!hit->isDescendantOfView(&view) && !view.isDescendantOfView(hit.get())))
        ADD_FAILURE() << "tap: another view lies over the view at (" << centre.x << ", " << centre.y
                      << ")";
    tapAt(centre);
}

void HeadlessTest::tapAt(CGPoint point) {
    runPending();
    send(UITouchPhaseBegan, point);
    send(UITouchPhaseEnded, point);
    runPending();
}

void HeadlessTest::wheelAt(CGPoint point, int notches) {
    runPending();
    keyWindow()->sendWheel(point, notches);
    runPending();
}

void HeadlessTest::drag(const UIView& view, double dx, double dy) {
    const CGRect b = view.bounds();
    dragFrom(view.convertPointToView(CGPointMake(CGRectGetMidX(b), CGRectGetMidY(b)), nullptr), dx,
             dy);
}

void HeadlessTest::dragFrom(CGPoint start, double dx, double dy) {
    runPending();
    send(UITouchPhaseBegan, start);
    // The moves are spread evenly. With dx = -200, step 3 is at start.x - 60 and step 10 at
    // start.x - 200.
    for (int step = 1; step <= kDragSteps; ++step)
        send(UITouchPhaseMoved,
             CGPointMake(start.x + dx * step / kDragSteps, start.y + dy * step / kDragSteps));
    send(UITouchPhaseEnded, CGPointMake(start.x + dx, start.y + dy));
    runPending();
}

void HeadlessTest::type(UITextField& field, const std::string& text) {
    // A field that does not take first responder after the tap makes the test fail, but the text
    // is still inserted.
    if (!field.isFirstResponder())
        tap(field);
    if (!field.isFirstResponder())
        ADD_FAILURE() << "type: the field did not take the keyboard";
    UIApplication::sharedApplication().insertText(text);
    runPending();
}

void HeadlessTest::pressReturn() {
    UIApplication::sharedApplication().insertText("\n");
    runPending();
}

void HeadlessTest::backspace() {
    UIApplication::sharedApplication().deleteBackward();
    runPending();
}

std::shared_ptr<UIView> HeadlessTest::findViewByText(const std::string& text) const {
    const auto windows = UIApplication::sharedApplication().windows();
    // Windows are searched from last to first, so the frontmost window is searched first.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto found = find(*it, text))
            return found;
    return nullptr;
}

void HeadlessTest::advance(double seconds) {
    RunLoop::main().advance(seconds);
}

void HeadlessTest::runPending() {
    RunLoop::main().runPending();
}

bool HeadlessTest::render(const std::string& path) {
    runPending();
    return WindowRenderer::writePNG(*keyWindow(), path);
}
