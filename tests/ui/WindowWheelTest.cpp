/*
 * Tests how the window delivers mouse-wheel notches to scroll views. The innermost view under the
 * point that can scroll sideways takes them. Points over a view that cannot scroll sideways, or
 * outside every view, move nothing. Notches sent while the application ignores interaction are
 * dropped. HeadlessTest supplies the window and wheelAt, and the fixture builds the views.
 */
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A sideways strip of three pages holding a column that scrolls only up and down, and
// a plain view beside it.
class WindowWheelTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        strip_ = std::make_shared<UIScrollView>(CGRectMake(0, 100, 375, 300));
        // Content three widths wide and exactly one height tall lets the strip scroll sideways
        // only.
        strip_->setContentSize(CGSizeMake(3 * 375, 300));
        window().addSubview(strip_);
        column_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, 200, 300));
        // Content of 900 in a 300-tall frame lets the column scroll vertically only.
        column_->setContentSize(CGSizeMake(200, 900));
        strip_->addSubview(column_);
        window().addSubview(std::make_shared<UIView>(CGRectMake(0, 450, 375, 100)));
    }

    std::shared_ptr<UIScrollView> strip_;
    std::shared_ptr<UIScrollView> column_;
};

TEST_F(WindowWheelTest, TheInnermostSidewaysScrollerUnderThePointTakesTheWheel) {
    struct Case {
        const char* what;
        CGPoint point;
        int notches;
        double strip;
    };
    const Case cases[] = {
        {"over the strip", CGPointMake(300, 200), 1, UIScrollView::wheelStep},
        {"over the column: passed to the strip", CGPointMake(100, 200), 2,
         2 * UIScrollView::wheelStep},
        {"over a plain view: nothing", CGPointMake(100, 500), 1, 0},
        {"outside every view: nothing", CGPointMake(100, 650), 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from an offset of zero, so the expected offset is just notches times
        // wheelStep.
        strip_->setContentOffset(CGPointMake(0, 0));
        wheelAt(c.point, c.notches);
        EXPECT_EQ(strip_->contentOffset().x, c.strip) << c.what;
        // The column's offset stays zero in every case, including when the point is over it.
        EXPECT_EQ(column_->contentOffset(), CGPointMake(0, 0)) << c.what;
    }
}

TEST_F(WindowWheelTest, DroppedWhileTheApplicationIgnoresInteraction) {
    auto& application = UIApplication::sharedApplication();
    application.beginIgnoringInteractionEvents();
    wheelAt(CGPointMake(300, 200), 1);
    application.endIgnoringInteractionEvents();
    // The notch sent while interaction was ignored is dropped, not held back until ignoring ends.
    EXPECT_EQ(strip_->contentOffset().x, 0);
    wheelAt(CGPointMake(300, 200), 1);
    EXPECT_EQ(strip_->contentOffset().x, UIScrollView::wheelStep);
}

} // namespace
