#include "app/XHPersonInfoViewController.h"
#include "app/MySceneController.h"
#include "devservice/Images.h"
#include "devservice/Sample.h"
#include "devservice/SampleWorks.h"
#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/HeldWorkers.h"
#include "tests/support/LoopbackServer.h"

#include <functional>
#include <future>

using namespace platform;

namespace {

class XHPersonInfoViewControllerTest : public ShellFixture {
protected:
    // The profile pushed straight over the sign-in screen of a launched app.
    std::shared_ptr<XHPersonInfoViewController> openOverSignIn() {
        launchSignedOut();
        auto profile = std::make_shared<XHPersonInfoViewController>();
        stack()->pushViewController(profile, false);
        runPending();
        return profile;
    }
    // Signs in with the demo account and opens the profile from the works screen.
    std::shared_ptr<XHPersonInfoViewController> openAfterSignIn() {
        launchSignedOut();
        auto login = signInScreen();
        type(*login->userEmailTextField(), config::settings().demoAccount);
        type(*login->passWordTextField(), config::settings().demoPassword);
        tap(*login->loginBtton());
        waitFor([&] { return top<MySceneController>() != nullptr; });
        waitFor([] { return XHUserInfoModel::sharedUser().userAvatar() != nullptr; });
        settle();
        top<MySceneController>()->navigationBtnClick();
        settle();
        return top<XHPersonInfoViewController>();
    }
    static std::shared_ptr<UIView> page(XHPersonInfoViewController& profile, int index) {
        return profile.view()->subviews().at(static_cast<std::size_t>(index));
    }
    static std::shared_ptr<UIImageView> avatarOf(XHPersonInfoViewController& profile) {
        return std::dynamic_pointer_cast<UIImageView>(page(profile, 0));
    }
    void waitForTransfers() {
        waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
        runPending();
        // The avatar is decoded off the main thread; its result comes back through the loop.
        BackgroundQueue::shared().waitUntilIdle();
        runPending();
    }
};

TEST_F(XHPersonInfoViewControllerTest, PageFollowsTheDesignOnAPhoneScreen) {
    XHUserInfoModel::sharedUser().setUserName("作者");
    const auto profile = openOverSignIn();
    profile->view()->layoutIfNeeded();
    ASSERT_EQ(profile->view()->subviews().size(), 7u);
    const double t = sizeWithFont("4", UIFont::systemFontOfSize(15)).height;
    const struct {
        double x, y, width, height;
    } expected[] = {
        {150, 82, 75, 75},                            // avatar
        {0, 169, 375, 12},                            // member level
        {0, 189, 375, t},                             // name
        {0, 189 + t + 17, 375, 0.5},                  // rule line
        {0, 189 + t + 26.5, 375, 17},                 // version
        {64, 189 + t + 26.5 + 17 + 310, 247, 35},     // sign-out
        {0, 189 + t + 26.5 + 17 + 310 + 50, 375, 17}, // footer
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("view" + std::to_string(i));
        const CGRect frame = page(*profile, i)->frame();
        EXPECT_NEAR(frame.origin.x, expected[i].x, 1e-4);
        EXPECT_NEAR(frame.origin.y, expected[i].y, 1e-4);
        EXPECT_NEAR(frame.size.width, expected[i].width, 1e-4);
        EXPECT_NEAR(frame.size.height, expected[i].height, 1e-4);
        EXPECT_FALSE(page(*profile, i)->translatesAutoresizingMaskIntoConstraints());
    }
    auto text = [&](int i) {
        return std::dynamic_pointer_cast<UILabel>(page(*profile, i))->text();
    };
    EXPECT_EQ(text(1), "普通会员");
    EXPECT_EQ(text(2), "作者");
    EXPECT_EQ(text(4), "版本 : V1.0.0");
    EXPECT_EQ(text(6), config::settings().profileFooter);
    EXPECT_EQ(
        std::dynamic_pointer_cast<UIButton>(page(*profile, 5))->titleForState(UIControlStateNormal),
        "退出");
    EXPECT_EQ(profile->navigationItem()->title(), "个人信息");
    EXPECT_TRUE(profile->navigationItem()->leftBarButtonItem()) << "the back item";
}

TEST_F(XHPersonInfoViewControllerTest, AvatarComesFromTheUserRecordOrIsFetchedOnce) {
    auto& user = XHUserInfoModel::sharedUser();
    const auto person = UIImage::imageNamed("person");
    const auto downloaded = std::make_shared<UIImage>(1, 1, std::vector<std::uint32_t>{0xff000000});
    const std::string avatar = service_.baseUrl() + "/images/avatar.png";

    // No avatar in the sign-in answer: the placeholder, nothing fetched.
    auto profile = openOverSignIn();
    EXPECT_EQ(avatarOf(*profile)->image(), person);
    stack()->popViewControllerAnimated(false);

    // Already downloaded: shown at once.
    user.setIsAvatar(true);
    user.setAvatarUrl(avatar);
    user.setUserAvatar(downloaded);
    profile = std::make_shared<XHPersonInfoViewController>();
    stack()->pushViewController(profile, false);
    EXPECT_EQ(avatarOf(*profile)->image(), downloaded);
    waitForTransfers();
    EXPECT_TRUE(requestsTo("/images/avatar.png").empty());
    stack()->popViewControllerAnimated(false);

    // Not yet downloaded: the placeholder until the download arrives, kept for later.
    user.setUserAvatar(nullptr);
    profile = std::make_shared<XHPersonInfoViewController>();
    stack()->pushViewController(profile, false);
    EXPECT_EQ(avatarOf(*profile)->image(), person);
    waitFor([&] { return user.userAvatar() != nullptr; });
    EXPECT_EQ(avatarOf(*profile)->image(), user.userAvatar());
    stack()->popViewControllerAnimated(false);
    profile = std::make_shared<XHPersonInfoViewController>();
    stack()->pushViewController(profile, false);
    EXPECT_EQ(avatarOf(*profile)->image(), user.userAvatar());
    waitForTransfers();
    EXPECT_EQ(requestsTo("/images/avatar.png").size(), 1u);
}

TEST_F(XHPersonInfoViewControllerTest, FailedAvatarFetches) {
    auto& user = XHUserInfoModel::sharedUser();
    user.setIsAvatar(true);
    const struct {
        const char* name;
        std::string url;
        bool placeholderStays;
    } cases[] = {
        {"transfer error", "ftp://127.0.0.1/avatar.png", true},
        {"not an image", service_.baseUrl() + "/api/app/applist", false},
    };
    launchSignedOut();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user.setAvatarUrl(c.url);
        user.setUserAvatar(nullptr);
        auto profile = std::make_shared<XHPersonInfoViewController>();
        stack()->pushViewController(profile, false);
        waitForTransfers();
        EXPECT_FALSE(user.userAvatar());
        EXPECT_EQ(avatarOf(*profile)->image(),
                  c.placeholderStays ? UIImage::imageNamed("person") : nullptr);
        stack()->popViewControllerAnimated(false);
    }
}

TEST_F(XHPersonInfoViewControllerTest, AvatarIsDecodedOffTheMainThreadAndAStaleOneIsDropped) {
    auto& user = XHUserInfoModel::sharedUser();
    const auto person = UIImage::imageNamed("person");
    user.setIsAvatar(true);
    launchSignedOut();

    // The transfer completes on the main thread, but the picture only arrives once it has
    // been decoded elsewhere.
    user.setAvatarUrl(service_.baseUrl() + "/images/avatar.png");
    user.setUserAvatar(nullptr);
    {
        testsupport::HeldWorkers held;
        auto profile = std::make_shared<XHPersonInfoViewController>();
        stack()->pushViewController(profile, false);
        waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
        runPending();
        EXPECT_FALSE(user.userAvatar());
        EXPECT_EQ(avatarOf(*profile)->image(), person);
        held.release();
        waitFor([&] { return user.userAvatar() != nullptr; });
        EXPECT_EQ(avatarOf(*profile)->image(), user.userAvatar());
        stack()->popViewControllerAnimated(false);
    }

    // A sign-in while the picture is decoding named another avatar and got it: the older
    // picture overwrites nothing, and the screen that asked for it is gone untouched.
    user.setUserAvatar(nullptr);
    const auto later = std::make_shared<UIImage>(1, 1, std::vector<std::uint32_t>{0xff00ff00});
    {
        testsupport::HeldWorkers held;
        auto profile = std::make_shared<XHPersonInfoViewController>();
        stack()->pushViewController(profile, false);
        waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
        runPending();
        stack()->popViewControllerAnimated(false);
        profile.reset();
        settle();
        user.setAvatarUrl(service_.baseUrl() + "/images/other.png");
        user.setUserAvatar(later);
    }
    waitForTransfers();
    EXPECT_EQ(user.userAvatar(), later);
}

// Each case starts a first fetch, whose answer the avatar server holds, then a second from
// the other screen, answered at once: the first answer, arriving last, replaces nothing.
TEST_F(XHPersonInfoViewControllerTest, TheLaterAvatarFetchWinsWhicheverScreenStartedEither) {
    using Held = testsupport::KeptAliveServer;
    auto& user = XHUserInfoModel::sharedUser();
    launchSignedOut();
    // The social sign-in's answer names the avatar the social client gave.
    const auto signInSocially = [&] {
        tap(*signInScreen()->WXBtton());
        waitFor([&] { return depth() == 2; });
    };
    const auto openProfile = [&] {
        stack()->pushViewController(std::make_shared<XHPersonInfoViewController>(), false);
        runPending();
    };
    const struct {
        const char* name;
        std::function<void(const std::string& url)> first;
        std::function<void()> second;
    } cases[] = {
        {"sign-in, then profile", [&](const std::string&) { signInSocially(); }, openProfile},
        {"profile, then sign-in",
         [&](const std::string& url) {
             // As after a sign-in whose download failed.
             user.setIsAvatar(true);
             user.setAvatarUrl(url);
             openProfile();
         },
         [&] {
             stack()->popViewControllerAnimated(false);
             runPending();
             signInSocially();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Held avatars(devservice::sampleImages().at(std::string(devservice::avatarPath)));
        avatars.setReply(
            [](int arrival) { return arrival == 1 ? Held::Reply::Hold : Held::Reply::Answer; });
        const std::string url = avatars.url("/avatar.png");
        settings().changePlatform([&](auto& p) { p.socialAvatarUrl = url; });

        c.first(url);
        waitFor([&] { return avatars.held() == 1; });
        c.second();
        waitFor([&] { return user.userAvatar() != nullptr; });
        const auto later = user.userAvatar();
        const auto profile = top<XHPersonInfoViewController>();
        avatars.releaseAll();
        waitForTransfers();
        EXPECT_EQ(avatars.arrivals(), 2);
        EXPECT_EQ(user.userAvatar().get(), later.get());
        if (profile) {
            EXPECT_EQ(avatarOf(*profile)->image().get(), later.get());
        }

        stack()->popToRootViewControllerAnimated(false);
        settle();
        user.setIsAvatar(false);
        user.setAvatarUrl(std::nullopt);
        user.setUserAvatar(nullptr);
    }
}

TEST_F(XHPersonInfoViewControllerTest, SigningOutRefillsTheFormAndReturnsToSignIn) {
    const auto profile = openAfterSignIn();
    ASSERT_TRUE(profile);
    EXPECT_EQ(avatarOf(*profile)->image(), XHUserInfoModel::sharedUser().userAvatar());
    std::filesystem::create_directories(TOVIRA_BINARY_DIR "/screenshots");
    EXPECT_TRUE(render(TOVIRA_BINARY_DIR "/screenshots/profile.png"));

    tap(*findViewByText("退出"));
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "是否退出Tovira");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    tap(*findViewByText("取消"));
    settle();
    EXPECT_EQ(top<XHPersonInfoViewController>(), profile);
    EXPECT_EQ(depth(), 3u);

    tap(*findViewByText("退出"));
    tap(*findViewByText("确定"));
    auto login = top<LoginController>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->view()->layer()->animationForKey("frame")) << "popped animated";
    settle();
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(login->userEmailTextField()->text(), config::settings().demoAccount);
    EXPECT_EQ(login->passWordTextField()->text(), config::settings().demoPassword);
    EXPECT_TRUE(stack()->isNavigationBarHidden());
    auto& user = XHUserInfoModel::sharedUser();
    EXPECT_EQ(user.userName(), std::string(devservice::sample::demoName));
    EXPECT_TRUE(user.isAvatar());
    EXPECT_TRUE(user.userAvatar());
}

TEST_F(XHPersonInfoViewControllerTest, WithoutRefillTheStackStillReturnsToSignIn) {
    const auto profile = openOverSignIn();
    signInScreen()->userEmailTextField()->setText("typed@tovira.dev");
    XHUserInfoModel::sharedUser().setHaha({});
    tap(*findViewByText("退出"));
    tap(*findViewByText("确定"));
    settle();
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(signInScreen()->userEmailTextField()->text(), "typed@tovira.dev");
}

TEST_F(XHPersonInfoViewControllerTest, WithoutSignInScreenConfirmingDoesNothing) {
    auto profile = std::make_shared<XHPersonInfoViewController>();
    auto navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    window().setRootViewController(navigation);
    navigation->pushViewController(profile, false);
    runPending();
    tap(*findViewByText("退出"));
    tap(*findViewByText("确定"));
    settle();
    EXPECT_EQ(navigation->topViewController(), profile);
}

} // namespace
