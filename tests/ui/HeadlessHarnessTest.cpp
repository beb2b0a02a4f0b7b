/*
 * Checks what HeadlessTest gives each test and the helpers it offers. Each test gets a 375 x 667
 * main screen at scale 2, the test's window as the key window, XDG config, data and cache folders
 * inside its temporary folder, and the findViewByText and tap helpers. The last test intercepts
 * gtest failures to show that tapping a covered view reports one failure instead of pressing the
 * view.
 */
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UILabel.h"
#include "platform/ui/controls/UITextField.h"
#include "tests/support/HeadlessTest.h"

#include "tests/support/Printers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace platform;

namespace {

class HeadlessHarnessTest : public HeadlessTest {};

TEST_F(HeadlessHarnessTest, GivesAPhoneScreenAndFoldersOfItsOwn) {
    EXPECT_EQ(UIScreen::mainScreen().bounds(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(UIScreen::mainScreen().scale(), 2);
    EXPECT_EQ(UIApplication::sharedApplication().keyWindow().get(), &window());
    EXPECT_FALSE(window().isHidden());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr);
        // rfind starting at position 0 matches only at the beginning, so this checks that each
        // variable starts with the temporary folder's path.
        EXPECT_EQ(std::string(value).rfind(temporaryFolder().string(), 0), 0u) << name;
    }
}

TEST_F(HeadlessHarnessTest, FindsTheFrontmostShownViewByItsText) {
    auto back = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 20));
    back->setText("确定");
    auto button = std::make_shared<UIButton>(CGRectMake(0, 50, 100, 40));
    button->setTitle("确定", UIControlStateNormal);
    auto hidden = std::make_shared<UILabel>(CGRectMake(0, 100, 100, 20));
    hidden->setText("提示");
    hidden->setHidden(true);
    auto field = std::make_shared<UITextField>(CGRectMake(0, 150, 100, 30));
    field->setPlaceholder("请输入密码");
    for (const auto& view : {std::shared_ptr<UIView>(back), std::shared_ptr<UIView>(button),
                             std::shared_ptr<UIView>(hidden), std::shared_ptr<UIView>(field)})
        window().addSubview(view);

    // The label and the button share a text. The button is added later and so is in front, and it
    // is returned instead of its inner title label. The hidden label's text is not found.
    EXPECT_EQ(findViewByText("确定"), button) << "the button, not its title label";
    EXPECT_EQ(findViewByText("提示"), nullptr);
    EXPECT_EQ(findViewByText("请输入密码"), field);
    field->setText("secret");
    EXPECT_EQ(findViewByText("请输入密码"), nullptr) << "a placeholder shows only while empty";
    EXPECT_EQ(findViewByText("secret"), field);
}

TEST_F(HeadlessHarnessTest, TapOnACoveredViewFailsTheTest) {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, 100, 100));
    int presses = 0;
    button->addTarget([&](UIControl&) { ++presses; }, UIControlEventTouchUpInside);
    window().addSubview(button);
    // A plain view added after the button lies on top of the button's whole frame.
    window().addSubview(std::make_shared<UIView>(CGRectMake(0, 0, 375, 200)));

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The fake reporter collects failures on this thread for this block only, so the failure
        // tap reports is counted instead of failing this test.
        tap(*button);
    }
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(presses, 0) << "the cover took the touch, as it would a finger's";
}

} // namespace
