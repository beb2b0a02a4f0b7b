#include "app/XHDefaultCell.h"

#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class XHDefaultCellTest : public HeadlessTest {};

TEST_F(XHDefaultCellTest, LaysOutItsViewsOnceByConstraintsOnTheScreenWidth) {
    config::settings().homePageUrl = "http://www.tovira.example/index.html";
    auto card = std::make_shared<XHDefaultCell>(CGRectMake(0, 0, 294, 430.5));
    card->layoutIfNeeded();
    const auto views = card->subviews();
    ASSERT_EQ(views.size(), 5u) << "the content view and the four views, on the card itself";
    const auto constraints = card->constraints().size();

    card->setNeedsLayout();
    card->layoutIfNeeded();
    card->setFrame(CGRectMake(0, 0, 294, 430.5));
    card->layoutIfNeeded();
    EXPECT_EQ(card->subviews().size(), 5u);
    EXPECT_EQ(card->constraints().size(), constraints);

    const auto image = std::dynamic_pointer_cast<UIImageView>(views[1]);
    const auto empty = std::dynamic_pointer_cast<UILabel>(views[2]);
    const auto hint = std::dynamic_pointer_cast<UILabel>(views[3]);
    const auto address = std::dynamic_pointer_cast<UILabel>(views[4]);
    ASSERT_TRUE(image && empty && hint && address);
    EXPECT_NE(image->image(), nullptr);
    EXPECT_EQ(empty->text(), "暂无作品");
    EXPECT_EQ(hint->text(), "请登录“Tovira官方网站”创作");
    EXPECT_EQ(address->text(), "www.tovira.example");

    struct Case {
        const char* name;
        std::shared_ptr<UIView> view;
        CGRect frame;
    } cases[] = {
        {"picture", image, CGRectMake(119.5, 69.5, 55, 69.5)},
        {"no works", empty, CGRectMake(0, 145, 294, 18)},
        {"hint", hint, CGRectMake(0, 363, 294, 14)},
        {"address", address, CGRectMake(0, 385, 294, 18)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view->frame(), c.frame);
    }
}

TEST(XHDefaultCellHost, IsTheHostNameOfTheHomePage) {
    struct Case {
        const char* address;
        const char* host;
    } cases[] = {
        {"http://www.tovira.com/", "www.tovira.com"},
        {"https://www.tovira.com", "www.tovira.com"},
        {"http://127.0.0.1:8765/", "127.0.0.1"},
        {"http://user:secret@tovira.com:80/a?b#c", "tovira.com"},
        {"http://[::1]:8080/", "[::1]"},
        {"www.tovira.com", "www.tovira.com"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XHDefaultCell::hostOfAddress(c.address), c.host) << c.address;
}

} // namespace
