/*
 * Tests how UINavigationController drives the appearance calls, lifetimes, touch blocking and bar
 * of the screens it stacks. Screen writes each load and appearance call, with its name, into the
 * fixture's log_, so a test can compare the exact order of calls against a list. shownStack
 * returns a stack rooted at A that is already in the window, with that log cleared. Animated
 * transitions run on the run loop's clock and end after
 * advance(UINavigationController::transitionDuration); until then the did- calls, the release of
 * popped screens and the return of touches wait.
 */
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "tests/support/HeadlessTest.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// A screen that writes its appearance calls, named, into a shared log.
class Screen : public UIViewController {
public:
    // The title is the name, which the back button and the pop tests read back.
    Screen(std::string name, Log& log) : name_(std::move(name)), log_(log) { setTitle(name_); }

    void viewDidLoad() override { log_.push_back(name_ + " load"); }
    void viewWillAppear(bool animated) override { write("willAppear", animated); }
    void viewDidAppear(bool animated) override { write("didAppear", animated); }
    void viewWillDisappear(bool animated) override { write("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { write("didDisappear", animated); }

private:
    // Appends the name and the call, with " animated" added for an animated transition, e.g. "A
    // willDisappear animated".
    void write(const std::string& call, bool animated) {
        log_.push_back(name_ + " " + call + (animated ? " animated" : ""));
    }

    std::string name_;
    // Held by reference, so the Log a Screen is made with must outlive that Screen.
    Log& log_;
};

class NavigationControllerTest : public HeadlessTest {
protected:
    // Every screen made here writes into this fixture's log_.
    std::shared_ptr<Screen> screen(const std::string& name) {
        return std::make_shared<Screen>(name, log_);
    }
    // A stack rooted at "A", shown in the window, with the log of its showing cleared.
    std::shared_ptr<UINavigationController> shownStack() {
        auto stack = UINavigationController::initWithRootViewController(screen("A"));
        window().setRootViewController(stack);
        // Clearing after the window shows the stack drops A's load and appearance lines, so tests
        // start from an empty log.
        log_.clear();
        return stack;
    }

    Log log_;
};

TEST_F(NavigationControllerTest, RootAppearsWhenTheWindowShowsIt) {
    auto stack = UINavigationController::initWithRootViewController(screen("A"));
    EXPECT_TRUE(log_.empty()) << "nothing loads before the stack is shown";
    window().setRootViewController(stack);
    // Showing a stack in a window that is already shown loads its root and makes its appearance
    // calls in one go, unanimated.
    EXPECT_EQ(log_, (Log{"A load", "A willAppear", "A didAppear"}));

    // A hidden window shows its root when it is made visible.
    log_.clear();
    auto hidden = std::make_shared<UIWindow>();
    // Setting the root of a window that is not visible loads the screen but makes no appearance
    // call until makeKeyAndVisible.
    hidden->setRootViewController(screen("B"));
    EXPECT_EQ(log_, (Log{"B load"}));
    hidden->makeKeyAndVisible();
    EXPECT_EQ(log_, (Log{"B load", "B willAppear", "B didAppear"}));
    // Makes the fixture's window key and visible again after hidden was made so.
    window().makeKeyAndVisible();
}

TEST_F(NavigationControllerTest, PushAndPopCallAppearanceInOrder) {
    struct Case {
        bool animated;
        Log atStart;
        Log atEnd;
    };
    // Without animation every call happens during the push and nothing is left for the end; with
    // animation only the will- calls happen at once and the did- calls wait for the transition.
    const Case cases[] = {
        {false, {"B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}, {}},
        {true,
         {"B load", "A willDisappear animated", "B willAppear animated"},
         {"A didDisappear animated", "B didAppear animated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animated ? "animated" : "not animated");
        auto stack = shownStack();
        auto b = screen("B");
        stack->pushViewController(b, c.animated);
        EXPECT_EQ(log_, c.atStart);
        EXPECT_EQ(stack->topViewController(), b);
        EXPECT_EQ(b->navigationController(), stack);
        log_.clear();
        advance(UINavigationController::transitionDuration);
        EXPECT_EQ(log_, c.atEnd);
        // After the transition the new screen's view fills the window.
        EXPECT_EQ(b->view()->frame(), window().bounds());
        EXPECT_EQ(stack->viewControllers()[0]->view()->superview(), nullptr)
            << "the covered screen's view leaves the stack's view";

        log_.clear();
        stack->popViewControllerAnimated(c.animated);
        // Popping mirrors pushing: an unanimated pop makes all four calls at once, an animated one
        // only the will- calls.
        Log popStart =
            c.animated ? Log{"B willDisappear animated", "A willAppear animated"}
                       : Log{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"};
        EXPECT_EQ(log_, popStart);
        EXPECT_EQ(stack->viewControllers().size(), 1u) << "the stack changes at once";
        log_.clear();
        advance(UINavigationController::transitionDuration);
        EXPECT_EQ(log_,
                  c.animated ? (Log{"B didDisappear animated", "A didAppear animated"}) : Log{});
    }
}

TEST_F(NavigationControllerTest, AnimatedPushSlidesTheNewScreenInOverTheRunLoop) {
    auto stack = shownStack();
    auto b = screen("B");
    stack->pushViewController(b, true);
    const double width = window().bounds().size.width;
    // An animated push starts B one window width to the right, off screen; presentationFrame gives
    // where it is drawn during the slide.
    EXPECT_EQ(b->view()->layer()->presentationFrame().origin.x, width);
    advance(UINavigationController::transitionDuration / 2);
    const double halfway = b->view()->layer()->presentationFrame().origin.x;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, width);
    advance(UINavigationController::transitionDuration / 2);
    EXPECT_EQ(b->view()->layer()->presentationFrame().origin.x, 0);
}

TEST_F(NavigationControllerTest, PoppedScreensAreReleasedAtTheEndOfTheirTransition) {
    struct Case {
        const char* name;
        std::size_t left;
        std::function<void(UINavigationController&)> pop;
    };
    // left is how many screens stay: a plain pop leaves A, B and C, pop to root leaves A, and pop
    // to B leaves A and B.
    const Case cases[] = {
        {"pop", 3, [](UINavigationController& s) { s.popViewControllerAnimated(true); }},
        {"pop to root", 1,
         [](UINavigationController& s) { s.popToRootViewControllerAnimated(true); }},
        {"pop to B", 2,
         [](UINavigationController& s) { s.popToViewController(s.viewControllers()[1], true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = shownStack();
        // Weak pointers let the test see when the stack lets go of each pushed screen without
        // keeping any of them alive itself.
        std::vector<std::weak_ptr<UIViewController>> pushed;
        for (const char* name : {"B", "C", "D"}) {
            auto s = screen(name);
            pushed.push_back(s);
            // Unanimated pushes, so B, C and D are all in place before the pop.
            stack->pushViewController(std::move(s), false);
        }
        log_.clear();
        c.pop(*stack);
        ASSERT_EQ(stack->viewControllers().size(), c.left);
        for (const auto& weak : pushed)
            EXPECT_FALSE(weak.expired()) << "alive while the transition runs";
        advance(UINavigationController::transitionDuration);
        for (std::size_t i = 0; i < pushed.size(); ++i)
            EXPECT_EQ(pushed[i].expired(), i + 1 >= c.left) << "screen " << i + 1;
        // Only the top screen and the one coming back take part.
        const std::string back = stack->topViewController()->title();
        // back is C, A or B, depending on the case.
        EXPECT_EQ(log_, (Log{"D willDisappear animated", back + " willAppear animated",
                             "D didDisappear animated", back + " didAppear animated"}));
    }
}

TEST_F(NavigationControllerTest, PoppedScreenHeldElsewhereStaysAliveWithoutItsStack) {
    auto stack = shownStack();
    auto b = screen("B");
    stack->pushViewController(b, false);
    stack->popViewControllerAnimated(false);
    // b outlives the pop because the test holds it, yet it no longer points at the stack or at any
    // parent.
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(b->parentViewController(), nullptr);
}

TEST_F(NavigationControllerTest, PopAtTheRootOrToAStrangerDoesNothing) {
    auto stack = shownStack();
    stack->popViewControllerAnimated(true);
    // X was never pushed; popping to it changes nothing and, since its view is never loaded, logs
    // nothing either.
    stack->popToViewController(screen("X"), true);
    stack->popToRootViewControllerAnimated(true);
    // A full second lets any transition a pop might have started finish before the checks.
    advance(1);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(NavigationControllerTest, PushDuringATransitionFinishesTheRunningOneFirst) {
    auto stack = shownStack();
    stack->pushViewController(screen("B"), true);
    stack->pushViewController(screen("C"), true);
    // The second push completes B's transition at once, logging A's and B's did- calls before C
    // loads, and then starts its own.
    EXPECT_EQ(log_, (Log{"B load", "A willDisappear animated", "B willAppear animated",
                         "A didDisappear animated", "B didAppear animated", "C load",
                         "B willDisappear animated", "C willAppear animated"}));
    advance(UINavigationController::transitionDuration);
    EXPECT_EQ(stack->viewControllers().size(), 3u);
    EXPECT_EQ(stack->topViewController()->view()->frame(), window().bounds());
}

TEST_F(NavigationControllerTest, TouchesAreDroppedWhileAScreenSlides) {
    // The point lies inside both buttons, which span 100 to 275 x 300 to 344, whichever screen is
    // on top.
    const CGPoint point = CGPointMake(187, 322);
    for (const bool push : {true, false}) {
        SCOPED_TRACE(push ? "push" : "pop");
        auto stack = shownStack();
        auto b = screen("B");
        std::map<std::string, int> presses;
        // Puts one button on A and one on B, each counting presses under its screen's title.
        for (const auto& s : {stack->topViewController(), std::shared_ptr<UIViewController>(b)}) {
            auto button = std::make_shared<UIButton>(CGRectMake(100, 300, 175, 44));
            button->addTarget([&presses, name = s->title()](UIControl&) { ++presses[name]; },
                              UIControlEventTouchUpInside);
            s->view()->addSubview(button);
        }
        if (push) {
            stack->pushViewController(b, true);
        } else {
            // In the pop case B is pushed without animation, so only the pop slides.
            stack->pushViewController(b, false);
            stack->popViewControllerAnimated(true);
        }
        // Taps at the start of the slide and halfway through it must reach neither button.
        tapAt(point);
        advance(UINavigationController::transitionDuration / 2);
        tapAt(point);
        EXPECT_TRUE(presses.empty()) << "on neither screen";

        advance(UINavigationController::transitionDuration / 2);
        EXPECT_FALSE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
        tapAt(point);
        // After the slide the tap reaches only the screen now on top: B after a push, A after a
        // pop.
        EXPECT_EQ(presses, (std::map<std::string, int>{{push ? "B" : "A", 1}}));
    }
}

TEST_F(NavigationControllerTest, TouchesComeBackWhenTheSlidingStackGoesAway) {
    auto& application = UIApplication::sharedApplication();
    auto stack = shownStack();
    stack->pushViewController(screen("B"), true);
    stack->pushViewController(screen("C"), true); // ends B's slide, starts its own
    EXPECT_TRUE(application.isIgnoringInteractionEvents());
    const std::weak_ptr<UINavigationController> weak = stack;
    // Dropping both the window's and the test's references destroys the stack mid-slide; touch
    // blocking has to end with it.
    window().setRootViewController(nullptr);
    stack.reset();
    ASSERT_TRUE(weak.expired());
    EXPECT_FALSE(application.isIgnoringInteractionEvents());
}

TEST_F(NavigationControllerTest, PushesOffScreenMakeNoAppearanceCalls) {
    auto stack = UINavigationController::initWithRootViewController(screen("A"));
    // Pushing onto a stack that is not in a window loads nothing and makes no calls.
    stack->pushViewController(screen("B"), true);
    EXPECT_TRUE(log_.empty());
    window().setRootViewController(stack);
    // Once shown, only the top screen B loads and appears; A is never loaded.
    EXPECT_EQ(log_, (Log{"B load", "B willAppear", "B didAppear"}));
}

TEST_F(NavigationControllerTest, ChildScreensInTheViewGetTheAppearanceCalls) {
    auto stack = shownStack();
    auto parent = screen("P");
    auto inside = screen("In");
    auto outside = screen("Out");
    parent->addChildViewController(inside);
    parent->addChildViewController(outside);
    parent->view()->addSubview(inside->view());
    // Loads outside's view without adding it anywhere, so the view exists but lies outside the
    // pushed view tree.
    outside->view();
    // Clearing here drops the load lines of P, In and Out, leaving only the push's calls.
    log_.clear();
    stack->pushViewController(parent, false);
    EXPECT_EQ(log_, (Log{"A willDisappear", "P willAppear", "In willAppear", "A didDisappear",
                         "P didAppear", "In didAppear"}))
        << "the child whose view is elsewhere gets none";
    EXPECT_EQ(inside->navigationController(), stack) << "found through the parent";

    inside->removeFromParentViewController();
    EXPECT_EQ(parent->childViewControllers(),
              (std::vector<std::shared_ptr<UIViewController>>{outside}));
    EXPECT_EQ(inside->parentViewController(), nullptr);
}

TEST_F(NavigationControllerTest, ScreensFillTheStackUnderABarBelowTheStatusBar) {
    auto stack = shownStack();
    // Runs the pending work so the stack has laid out its bar and screens before the frames are
    // read.
    runPending();
    const auto& bar = stack->navigationBar();
    // The 44-point bar sits right under the 20-point status bar, while the screen's view fills the
    // whole 375 x 667 window beneath it.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 20, 375, 44));
    EXPECT_EQ(bar->bounds().size.height, 44);
    EXPECT_EQ(UIApplication::sharedApplication().statusBarFrame(), CGRectMake(0, 0, 375, 20));
    EXPECT_EQ(stack->topViewController()->view()->frame(), CGRectMake(0, 0, 375, 667));

    // A screen may move its own view (out of the keyboard's way); layout leaves it there.
    const auto view = stack->topViewController()->view();
    view->setFrame(CGRectMake(0, -100, 375, 667));
    // A subview is added before the pending work runs again, and the moved frame must still stand
    // afterwards.
    view->addSubview(std::make_shared<UIView>());
    runPending();
    EXPECT_EQ(view->frame(), CGRectMake(0, -100, 375, 667));
}

TEST_F(NavigationControllerTest, BarShowsTheTopItemWithItsLeftViewOrABackButton) {
    auto stack = shownStack();
    auto b = screen("B");
    stack->pushViewController(b, false);
    runPending();
    EXPECT_NE(findViewByText("B"), nullptr) << "the title";
    // The back button's text is "‹ " followed by the title of the screen below.
    const auto back = findViewByText("‹ A");
    ASSERT_NE(back, nullptr) << "titled after the screen below";

    b->navigationItem()->setHidesBackButton(true);
    // Hiding the back button takes effect without a pending-work pass.
    EXPECT_EQ(findViewByText("‹ A"), nullptr);
    b->navigationItem()->setHidesBackButton(false);

    auto custom = std::make_shared<UIView>(CGRectMake(0, 0, 50, 22));
    b->navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(custom));
    runPending();
    EXPECT_EQ(findViewByText("‹ A"), nullptr) << "the left item takes the back button's place";
    EXPECT_EQ(custom->superview(), stack->navigationBar());
    // The custom view keeps its 50 x 22 size and sits (44 − 22) / 2 = 11 points down, centred in
    // the 44-point bar, 16 points from the left.
    EXPECT_EQ(custom->frame(), CGRectMake(16, 11, 50, 22));

    b->navigationItem()->setLeftBarButtonItem(nullptr);
    b->navigationItem()->setTitle("New");
    runPending();
    EXPECT_NE(findViewByText("New"), nullptr);
    // With the left item cleared the back button shows again, and tapping it starts a pop that is
    // finished after transitionDuration.
    tap(*findViewByText("‹ A"));
    advance(UINavigationController::transitionDuration);
    EXPECT_EQ(stack->viewControllers().size(), 1u) << "the back button pops";
}

TEST_F(NavigationControllerTest, BarHidesAndShowsWithOrWithoutSliding) {
    auto stack = shownStack();
    const auto& bar = stack->navigationBar();
    // Hiding without a slide takes effect at once.
    stack->setNavigationBarHidden(true, false);
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_TRUE(bar->isHidden());

    stack->setNavigationBarHidden(false, true);
    EXPECT_FALSE(bar->isHidden());
    // Showing with a slide starts the bar at −44, one full bar height above the top, and moves it
    // down to its place at 20.
    EXPECT_EQ(bar->layer()->presentationFrame().origin.y, -44);
    advance(UINavigationController::barAnimationDuration);
    EXPECT_EQ(bar->layer()->presentationFrame().origin.y, 20);

    stack->setNavigationBarHidden(true, true);
    EXPECT_FALSE(bar->isHidden()) << "still sliding up";
    advance(UINavigationController::barAnimationDuration);
    runPending();
    // The bar is hidden only after both the slide and the pending work are done.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->frame(), CGRectMake(0, 20, 375, 44)) << "back in place for the next showing";
}

} // namespace
