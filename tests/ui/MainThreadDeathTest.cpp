#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UpdateCycle.h"

#include "ManualClockTest.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace platform;

namespace {

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST

void onAnotherThread(const std::function<void()>& call) {
    std::thread(call).join();
}

class MainThreadDeathTest : public ManualClockTest {};

// Layout and animation belong to the main thread: a worker that reaches them stops the
// process at once, and the message names what it called.
TEST_F(MainThreadDeathTest, LayoutAndAnimationEntryPointsStopTheProcessWhenCalledOffTheMainThread) {
    // The child runs the test afresh instead of forking a process that has workers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    const auto child = std::make_shared<UIView>(CGRectMake(10, 10, 20, 20));
    view->addSubview(child);
    const auto fade = [] {
        auto animation = CABasicAnimation::animationWithKeyPath("opacity");
        animation->setFromValue(1.0);
        animation->setToValue(0.0);
        animation->setDuration(1);
        return animation;
    };
    view->layer()->addAnimation(fade(), "fade");

    const struct {
        const char* entryPoint;
        std::function<void()> call;
    } cases[] = {
        {"UIView::setNeedsLayout", [&] { view->setNeedsLayout(); }},
        {"UIView::layoutIfNeeded", [&] { view->layoutIfNeeded(); }},
        {"UIView::animateWithDuration",
         [&] {
             UIView::animateWithDuration(
                 0.3, [&] { view->setAlpha(0.5); }, nullptr);
         }},
        {"CALayer::addAnimation", [&] { child->layer()->addAnimation(fade(), "fade"); }},
        {"CALayer::removeAnimationForKey", [&] { view->layer()->removeAnimationForKey("fade"); }},
        {"CALayer::removeAllAnimations", [&] { view->layer()->removeAllAnimations(); }},
        {"UpdateCycle::request", [] { UpdateCycle::request(); }},
        {"UpdateCycle::run", [] { UpdateCycle::run(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entryPoint);
        EXPECT_DEATH(onAnotherThread(c.call),
                     std::string(c.entryPoint) + " called off the main thread");
    }

    // The same calls on the main thread go through.
    for (const auto& c : cases)
        c.call();
    advance(2);
}

#endif

} // namespace
