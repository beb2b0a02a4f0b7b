#include "WorksScreenFixture.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/controls/UILabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class XHCustomShareViewControllerTest : public WorksScreenFixture {
protected:
    static XHCustomShareViewController::ShareContent content(bool withImage = true) {
        return {"春日新品发布会", "扫码查看", "http://127.0.0.1/preview/0",
                withImage
                    ? std::make_shared<UIImage>(2, 2, std::vector<std::uint32_t>(4, 0xff00ff00u))
                    : nullptr};
    }

    // Opens the sheet and lets it slide in.
    std::shared_ptr<XHCustomShareViewController> open(bool withImage = true) {
        XHCustomShareViewController::customShareViewWithArr(content(withImage));
        advance(XHCustomShareViewController::kAnimationDuration);
        return XHCustomShareViewController::shared();
    }

    static std::vector<std::shared_ptr<UIButton>> icons(const XHCustomShareViewController& sheet) {
        std::vector<std::shared_ptr<UIButton>> found;
        for (const auto& view : sheet.alertView()->subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(view);
                button && button->tag() != XHCustomShareViewController::kCancelTag)
                found.push_back(button);
        return found;
    }

    static std::vector<std::shared_ptr<UILabel>>
    captions(const XHCustomShareViewController& sheet) {
        std::vector<std::shared_ptr<UILabel>> found;
        for (const auto& view : sheet.alertView()->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view))
                found.push_back(label);
        return found;
    }
};

TEST_F(XHCustomShareViewControllerTest, ShowsOneIconPerTargetOfTheInstalledClients) {
    struct Case {
        std::vector<int> installed;
        std::vector<double> x;
        std::vector<std::string> captions;
        std::vector<long> tags;
    } cases[] = {
        {{1, 2, 3},
         {45, 105, 165, 225, 285},
         {"新浪微博", "QQ", "QQ空间", "微信", "朋友圈"},
         {0, 1, 2, 3, 4}},
        {{1, 2}, {45, 125, 205, 285}, {"QQ", "QQ空间", "微信", "朋友圈"}, {1, 2, 3, 4}},
        {{1}, {45, 285}, {"微信", "朋友圈"}, {3, 4}},
        {{3}, {45}, {"新浪微博"}, {0}},
        {{}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.installed));
        settings().changePlatform([&c](auto& s) { s.installedSocialApps = c.installed; });
        const auto sheet = open();
        ASSERT_NE(sheet, nullptr);
        const auto shownIcons = icons(*sheet);
        const auto shownCaptions = captions(*sheet);
        ASSERT_EQ(shownIcons.size(), c.x.size());
        ASSERT_EQ(shownCaptions.size(), c.x.size());
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_EQ(shownIcons[i]->frame(), CGRectMake(c.x[i], 45, 45, 45));
            EXPECT_EQ(shownIcons[i]->tag(), c.tags[i]);
            EXPECT_NE(shownIcons[i]->imageForState(UIControlStateNormal), nullptr);
            EXPECT_EQ(shownCaptions[i]->text(), c.captions[i]);
            // Centred under its icon, top at 105.
            EXPECT_DOUBLE_EQ(CGRectGetMidX(shownCaptions[i]->frame()), c.x[i] + 22.5);
            EXPECT_EQ(shownCaptions[i]->frame().origin.y, 105);
        }
        const auto cancel = findViewByText("取消");
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->frame(), CGRectMake(35, 160, 305, 45));
        sheet->cancle();
        advance(1);
    }
}

TEST_F(XHCustomShareViewControllerTest, SlidesInOverTheWindowAndOpensOnlyOnce) {
    XHCustomShareViewController::customShareViewWithArr(content());
    const auto sheet = XHCustomShareViewController::shared();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->view()->superview().get(), &window());
    EXPECT_EQ(sheet->view()->frame(), window().bounds());
    EXPECT_EQ(sheet->alertView()->layer()->presentationFrame(), CGRectMake(0, 667, 375, 225))
        << "starts below the bottom edge";
    EXPECT_DOUBLE_EQ(sheet->blurBtn()->layer()->presentationOpacity(), 0);
    EXPECT_FALSE(sheet->blurBtn()->isHidden());
    advance(0.5);
    EXPECT_EQ(sheet->alertView()->layer()->presentationFrame(), CGRectMake(0, 442, 375, 225));
    EXPECT_DOUBLE_EQ(sheet->blurBtn()->layer()->presentationOpacity(), 0.5);

    XHCustomShareViewController::customShareViewWithArr({"其他作品", {}, {}, nullptr});
    EXPECT_EQ(XHCustomShareViewController::shared(), sheet);
    EXPECT_EQ(sheet->arr().title, std::optional<std::string>("春日新品发布会"));
}

TEST_F(XHCustomShareViewControllerTest, ATargetSharesItsPlatformsContentAndTheSheetStaysOpen) {
    struct Case {
        long tag;
        const char* platform;
        bool presentInside;
    } cases[] = {
        {0, "sina", true},       {1, "qq", false},         {2, "qzone", false},
        {3, "wxsession", false}, {4, "wxtimeline", false},
    };
    const auto sheet = open();
    const auto shownIcons = icons(*sheet);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        const auto icon = std::find_if(shownIcons.begin(), shownIcons.end(),
                                       [&](const auto& b) { return b->tag() == c.tag; });
        ASSERT_NE(icon, shownIcons.end());
        tap(**icon);

        const auto& shares = SocialClient::shared().shares();
        ASSERT_FALSE(shares.empty());
        const auto& last = shares.back();
        EXPECT_EQ(last.platformName, c.platform);
        EXPECT_EQ(last.presentInside, c.presentInside);
        EXPECT_EQ(last.presenting, sheet.get());
        EXPECT_EQ(last.content.title, content().title);
        EXPECT_EQ(last.content.text, content().text);
        EXPECT_EQ(last.content.url, content().url);
        EXPECT_NE(last.content.image, nullptr);
        EXPECT_EQ(SocialControllerService::defaultControllerService().socialUIDelegate(), sheet);
        advance(1);
        EXPECT_EQ(XHCustomShareViewController::shared(), sheet);
    }
    EXPECT_EQ(SocialClient::shared().shares().size(), 5u);
}

TEST_F(XHCustomShareViewControllerTest, AShareWithoutCoverCarriesNoImageAfterOneWithACover) {
    auto sheet = open(true);
    sheet->share(20);
    sheet->cancle();
    advance(1);

    sheet = open(false);
    sheet->share(20);
    ASSERT_EQ(SocialClient::shared().shares().size(), 2u);
    EXPECT_EQ(SocialClient::shared().shares().back().content.image, nullptr);
    EXPECT_EQ(SocialShareData::defaultData().forPlatform("qq").image, nullptr);
}

TEST_F(XHCustomShareViewControllerTest, AClientRemovedWhileOpenGetsTheReminderAndNoShare) {
    const auto sheet = open();
    settings().changePlatform([](auto& s) { s.installedSocialApps = {1, 3}; });
    sheet->share(10);

    EXPECT_TRUE(SocialClient::shared().shares().empty());
    const auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), std::optional<std::string>("温馨提示"));
    EXPECT_EQ(alert->message(), std::optional<std::string>("您的设备没有安装QQ"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(SocialShareData::defaultData().forPlatform("qzone").title, content().title)
        << "the share data stay filled";
    EXPECT_EQ(XHCustomShareViewController::shared(), sheet);
}

TEST_F(XHCustomShareViewControllerTest, ClosingSlidesOutAndReleasesTheSheet) {
    enum class Close { CancelButton, DimmedArea };
    for (const Close how : {Close::CancelButton, Close::DimmedArea}) {
        SCOPED_TRACE(how == Close::CancelButton ? "cancel button" : "dimmed area");
        std::weak_ptr<XHCustomShareViewController> weak = open();
        weak.lock()->share(15);
        std::weak_ptr<UIView> sheetView = weak.lock()->view();

        if (how == Close::CancelButton)
            tap(*findViewByText("取消"));
        else
            tapAt(CGPointMake(187, 100));
        EXPECT_NE(XHCustomShareViewController::shared(), nullptr) << "closing takes 0.5 s";
        XHCustomShareViewController::customShareViewWithArr(content());
        advance(0.5);
        runPending();

        EXPECT_EQ(XHCustomShareViewController::shared(), nullptr);
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(sheetView.expired());
        EXPECT_EQ(SocialControllerService::defaultControllerService().socialUIDelegate(), nullptr);
    }
    EXPECT_NE(open(), nullptr) << "the next opening builds a new sheet";
}

TEST_F(XHCustomShareViewControllerTest, ASecondCloseOfAnOldSheetLeavesANewOneOpen) {
    const auto old = open();
    old->cancle();
    advance(0.1);
    // Interrupts the first close, whose completion then removes the sheet at once.
    old->cancle();
    runPending();
    ASSERT_EQ(XHCustomShareViewController::shared(), nullptr);

    const auto fresh = open();
    advance(1);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(XHCustomShareViewController::shared(), fresh);
    EXPECT_NE(fresh->view()->superview(), nullptr);
}

TEST_F(XHCustomShareViewControllerTest, TappingThePanelBetweenTheIconsDoesNothing) {
    const auto sheet = open();
    tapAt(CGPointMake(95, 442 + 67));
    advance(1);
    EXPECT_EQ(XHCustomShareViewController::shared(), sheet);
    EXPECT_TRUE(SocialClient::shared().shares().empty());
}

TEST_F(XHCustomShareViewControllerTest, WritesTheSocialClientsAnswersToTheLog) {
    std::vector<std::string> lines;
    const auto previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const auto sheet = open();
    sheet->share(20);
    runPending();
    sheet->didCloseUIViewController(3);
    SocialResponse empty;
    empty.responseCode = kSocialResponseSuccess;
    sheet->didFinishGetUMSocialDataInViewController(empty);
    setLogSink(previous);

    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("share to sns name is qq"));
    EXPECT_TRUE(has("didClose is 3"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.rfind("share to sns name is", 0) == 0; }),
              1)
        << "a response without data names no platform";
    EXPECT_EQ(XHCustomShareViewController::shared(), sheet);
}

} // namespace
