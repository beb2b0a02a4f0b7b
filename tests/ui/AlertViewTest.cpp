/*
 * Tests the alert view in a headless window. A table of button layouts checks the index the
 * delegate gets for each tapped title, and checks that the alert is released once closed. Further
 * tests check that a shown alert takes touches meant for views below it, and that it still closes
 * after its delegate is gone.
 */
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIAlertView.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class Answers : public UIAlertViewDelegate {
public:
    // Checks the alert is still visible when the delegate is told, then records the index.
    void clickedButtonAtIndex(UIAlertView& alert, long index) override {
        EXPECT_TRUE(alert.isVisible()) << "told before the alert goes";
        indexes.push_back(index);
    }
    std::vector<long> indexes;
};

class AlertViewTest : public HeadlessTest {};

TEST_F(AlertViewTest, TellsItsDelegateWhichButtonWasTapped) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        const char* tapped;
        long index;
    };
    // Each case gives the cancel title, the other titles, the title tapped and the expected index.
    // With a cancel button, cancel is index 0 and the others follow; without one, the others start
    // at 0 and cancelButtonIndex() is -1.
    const Case cases[] = {
        {"取消", {"确定"}, "取消", 0},     {"取消", {"确定"}, "确定", 1},
        {"确定", {}, "确定", 0},           {std::nullopt, {"一", "二", "三"}, "三", 2},
        {"取消", {"一", "二"}, "取消", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        auto answers = std::make_shared<Answers>();
        std::weak_ptr<UIAlertView> weak;
        {
            auto alert = std::make_shared<UIAlertView>("提示", "是否退出Tovira", answers, c.cancel,
                                                       c.others);
            EXPECT_EQ(alert->cancelButtonIndex(), c.cancel ? 0 : -1);
            alert->show();
            weak = alert;
        }
        ASSERT_FALSE(weak.expired()) << "the window holds a shown alert";
        ASSERT_NE(findViewByText("是否退出Tovira"), nullptr);
        const auto button = findViewByText(c.tapped);
        ASSERT_NE(button, nullptr);
        tap(*button);
        EXPECT_EQ(answers->indexes, (std::vector<long>{c.index}));
        EXPECT_TRUE(weak.expired()) << "closed and released";
        EXPECT_EQ(findViewByText("是否退出Tovira"), nullptr);
    }
}

TEST_F(AlertViewTest, CoversTheWindowSoNothingBelowCanBeTouched) {
    int presses = 0;
    auto below = std::make_shared<UIControl>(CGRectMake(0, 0, 375, 100));
    below->addTarget([&](UIControl&) { ++presses; }, UIControlEventTouchUpInside);
    window().addSubview(below);
    std::make_shared<UIAlertView>("提示", "请输入帐号", nullptr, "确定")->show();
    // The point lies inside `below`'s frame (0, 0, 375, 100), under the alert.
    tapAt(CGPointMake(100, 50));
    EXPECT_EQ(presses, 0);
    tap(*findViewByText("确定"));
    // Once the alert has closed, the same point reaches `below`.
    tapAt(CGPointMake(100, 50));
    EXPECT_EQ(presses, 1);
}

TEST_F(AlertViewTest, DelegateThatIsGoneIsNotCalled) {
    auto answers = std::make_shared<Answers>();
    std::make_shared<UIAlertView>("提示", std::nullopt, answers, "确定")->show();
    // Drops the test's only reference to the delegate before the tap; the alert must still close.
    answers.reset();
    tap(*findViewByText("确定"));
    EXPECT_EQ(findViewByText("提示"), nullptr);
}

} // namespace
