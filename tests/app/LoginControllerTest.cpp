/*
 * Tests the sign-in screen in the launched shell. It covers the form's layout scaled from a 750 by
 * 1334 design, social buttons by installed client, alerts for missing texts, remembering the
 * account in user defaults and the password in the secure store, failed answers, no network, the
 * push to the works screen, double clicks and presses during a sign-in, the refill callback's
 * lifetime, keyboard handling, and where the password may and may not appear. SetUp launches
 * signed out and takes the sign-in screen. The helpers fill and submit the form, inspect the busy
 * overlay and count requests to both sign-in endpoints.
 */
#include "app/MySceneController.h"
#include "app/ViewController.h"
#include "devservice/Sample.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecureStore.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/controls/UITextField.h"
#include "tests/app/ShellFixture.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

using namespace platform;

namespace {

class LoginControllerTest : public ShellFixture {
protected:
    // The ASSERT ends the test at once if the launch shows no sign-in screen.
    void SetUp() override {
        ShellFixture::SetUp();
        launchSignedOut();
        login_ = signInScreen();
        ASSERT_TRUE(login_);
    }

    void fill(const std::string& account, const std::string& password) {
        login_->userEmailTextField()->setText(account);
        login_->passWordTextField()->setText(password);
    }
    void signIn(const std::string& account, const std::string& password) {
        fill(account, password);
        tap(*login_->loginBtton());
    }
    // Needs all four overlay parts showing and the spinner animating.
    bool overlayShown() const {
        return !login_->viewBack()->isHidden() && !login_->activityView()->isHidden() &&
               login_->activityView()->isAnimating() && !login_->lable()->isHidden();
    }
    // Not the negation of overlayShown: a half-shown overlay fails both.
    bool overlayHidden() const {
        return login_->viewBack()->isHidden() && login_->activityView()->isHidden() &&
               !login_->activityView()->isAnimating() && login_->lable()->isHidden();
    }
    // Whether the screen on top is still sliding in.
    bool topIsSliding() const {
        // A running "frame" animation on the top view means an animated push is still under way.
        // This is how animated and instant pushes are told apart.
        return stack()->topViewController()->view()->layer()->animationForKey("frame") != nullptr;
    }
    // Counts both the own-account and the social endpoint, so either kind of sign-in is caught.
    std::size_t signInRequests() const {
        return requestsTo("/api/user/applogin").size() +
               requestsTo("/api/user/thirdcallback").size();
    }

    // Replaced after each relaunch, since the old screen is no longer the one shown.
    std::shared_ptr<LoginController> login_;
};

// Worked numbers: logoBottom = 124.5 + 80.04 = 204.54. The account field is at 334.54, the
// password 29.5 below its bottom at 404.04, and sign-in 31.5 below that at 475.54.
TEST_F(LoginControllerTest, FormFollowsTheDesignScaledToTheScreen) {
    // 750 x 1334 design on 375 x 667 points: every size is half.
    const double logoBottom = 124.5 + 0.12 * 667;
    // 230/2250 of the width: about 38.33 points per social button.
    const double side = 230.0 / 2250 * 375;
    // The buttons' row ends at 559.04. With 41-point gaps the middle button's x is about 168.33
    // and the right one's about 247.67. The 20-point spinner is centred at 187.5, 333.5.
    const double row = logoBottom + 130 + 40 + 29.5 + 40 + 31.5 + 40 + 43.5;
    const struct {
        const char* name;
        std::shared_ptr<UIView> view;
        CGRect frame;
    } cases[] = {
        {"logo", login_->logoImageView(), CGRectMake(119, 124.5, 137, 0.12 * 667)},
        {"account", login_->userEmailTextField(), CGRectMake(60, logoBottom + 130, 255, 40)},
        {"password", login_->passWordTextField(), CGRectMake(60, logoBottom + 199.5, 255, 40)},
        {"sign in", login_->loginBtton(), CGRectMake(60, logoBottom + 271, 255, 40)},
        {"left", login_->WXBtton(), CGRectMake(89, row, side, side)},
        {"middle", login_->QQBtton(), CGRectMake(89 + side + 41, row, side, side)},
        {"right", login_->XLBtton(), CGRectMake(89 + 2 * (side + 41), row, side, side)},
        {"dimming", login_->viewBack(), CGRectMake(0, 0, 375, 667)},
        {"spinner", login_->activityView(), CGRectMake(177.5, 323.5, 20, 20)},
        {"busy text", login_->lable(), CGRectMake(0, 343.5, 375, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CGRect frame = c.view->frame();
        // EXPECT_NEAR because values such as 0.12 * 667 and 230/2250 * 375 are not exact in binary
        // floating point.
        EXPECT_NEAR(frame.origin.x, c.frame.origin.x, 1e-9);
        EXPECT_NEAR(frame.origin.y, c.frame.origin.y, 1e-9);
        EXPECT_NEAR(frame.size.width, c.frame.size.width, 1e-9);
        EXPECT_NEAR(frame.size.height, c.frame.size.height, 1e-9);
    }
    EXPECT_TRUE(login_->passWordTextField()->isSecureTextEntry());
    EXPECT_EQ(login_->userEmailTextField()->placeholder(), "请输入帐号");
    EXPECT_EQ(login_->passWordTextField()->placeholder(), "请输入密码");
    EXPECT_TRUE(stack()->isNavigationBarHidden());
    EXPECT_TRUE(overlayHidden());
}

TEST_F(LoginControllerTest, SocialButtonsFollowTheInstalledApps) {
    struct Shown {
        bool hidden;
        const char* image;
        long tag;
    };
    // For a hidden button only the hidden flag is checked.
    const Shown off{true, nullptr, 0};
    const Shown wx{false, "zl_wx", 100}, qq{false, "zl_qq", 101}, xl{false, "zl_xl", 102};
    // Visible buttons are packed: three fill all places, two take left and right, one takes the
    // middle. The tag follows the button's image, not its place: with {3} the middle button
    // carries 102.
    const struct {
        std::vector<int> installed;
        Shown left, middle, right;
    } cases[] = {
        {{1, 2, 3}, wx, qq, xl}, {{2, 3}, qq, off, xl}, {{1, 2}, wx, off, qq},
        {{1, 3}, wx, off, xl},   {{3}, off, xl, off},   {{1}, off, wx, off},
        {{}, off, off, off},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.installed));
        settings().changePlatform([&c](auto& s) { s.installedSocialApps = c.installed; });
        // Called directly after each change, because the buttons are arranged again when the
        // screen appears.
        login_->viewWillAppear(false);
        const std::pair<std::shared_ptr<UIButton>, Shown> buttons[] = {
            {login_->WXBtton(), c.left},
            {login_->QQBtton(), c.middle},
            {login_->XLBtton(), c.right}};
        for (const auto& [button, shown] : buttons) {
            EXPECT_EQ(button->isHidden(), shown.hidden);
            if (shown.hidden)
                continue;
            EXPECT_EQ(button->imageForState(UIControlStateNormal),
                      UIImage::imageNamed(shown.image));
            EXPECT_EQ(button->tag(), shown.tag);
        }
    }
}

TEST_F(LoginControllerTest, MissingTextsAreRememberedAndAlerted) {
    // The account is checked before the password, so an empty account alerts for the account even
    // when a password is given.
    const struct {
        const char* account;
        const char* password;
        const char* message;
    } cases[] = {
        {"", "", "请输入帐号"},
        {"", "secret-1", "请输入帐号"},
        {"someone@tovira.dev", "", "请输入密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        signIn(c.account, c.password);
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        // Both texts are stored before the check, even when empty, in user defaults and the secure
        // store.
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("youXiang"), c.account);
        EXPECT_EQ(SecureStore::shared().stringForItem("miMa"), c.password);
        EXPECT_TRUE(overlayHidden());
        // Dismissed each time, so the next case's shownAlert finds the new alert.
        tap(*findViewByText("确定"));
        EXPECT_FALSE(shownAlert());
    }
    // Runs queued work before counting, so a request started late would still be caught.
    runPending();
    EXPECT_EQ(signInRequests(), 0u);
}

TEST_F(LoginControllerTest, TheNextLaunchFillsTheFormWithWhatWasRemembered) {
    // An empty form is remembered as empty and comes back empty.
    signIn("", "");
    relaunch();
    login_ = signInScreen();
    EXPECT_EQ(login_->userEmailTextField()->text(), "");
    EXPECT_EQ(login_->passWordTextField()->text(), "");

    signIn("someone@tovira.dev", "wrong-but-kept");
    // Waiting for the alert makes sure the sign-in finished before the relaunch.
    waitFor([&] { return shownAlert() != nullptr; });
    relaunch();
    login_ = signInScreen();
    EXPECT_EQ(login_->userEmailTextField()->text(), "someone@tovira.dev");
    EXPECT_EQ(login_->passWordTextField()->text(), "wrong-but-kept");
}

TEST_F(LoginControllerTest, RefusedOrFailedSignInAlertsAndKeepsTheForm) {
    // All four outcomes must give the same message and leave the screen as it was.
    const struct {
        const char* name;
        std::string password;
        devservice::Failure failure;
    } cases[] = {
        {"wrong password", "not-the-password", devservice::Failure::None},
        {"connection closed", config::settings().demoPassword,
         devservice::Failure::CloseWithoutAnswer},
        {"not JSON", config::settings().demoPassword, devservice::Failure::NotJson},
        {"server error", config::settings().demoPassword, devservice::Failure::ServerErrorJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_.setFailure(c.failure);
        const auto before = signInRequests();
        signIn(config::settings().demoAccount, c.password);
        waitFor([&] { return shownAlert() != nullptr; });
        // Greater-than: at least one request went out; retries are not pinned.
        EXPECT_GT(signInRequests(), before);
        EXPECT_EQ(shownAlert()->message(), "帐号或密码错误");
        EXPECT_TRUE(overlayHidden());
        EXPECT_EQ(depth(), 1u);
        EXPECT_EQ(login_->userEmailTextField()->text(), config::settings().demoAccount);
        EXPECT_EQ(login_->passWordTextField()->text(), c.password);
        // The shared user gets neither a name nor a refill callback.
        EXPECT_FALSE(XHUserInfoModel::sharedUser().userName());
        EXPECT_FALSE(XHUserInfoModel::sharedUser().haha());
        tap(*findViewByText("确定"));
    }
}

TEST_F(LoginControllerTest, WithoutNetworkNoRequestGoesOut) {
    networkStatus = NetworkStatus::NotReachable;
    // Advancing one check interval lets the monitor see the unreachable network before the state
    // is awaited.
    advance(delegate()->ability()->checkInterval());
    waitFor([] { return HHWebState::webState().type() == 1; });
    tap(*login_->WXBtton());
    EXPECT_EQ(toastText(), "网络异常,请检查网络");
    // Lets the first toast expire, so the toast seen after the sign-in tap is a new one.
    advance(3.0); // the toast has gone

    signIn(config::settings().demoAccount, config::settings().demoPassword);
    EXPECT_EQ(toastText(), "网络异常,请检查网络");
    runPending();
    EXPECT_EQ(signInRequests(), 0u);
    EXPECT_TRUE(overlayHidden());
    EXPECT_EQ(depth(), 1u);
}

TEST_F(LoginControllerTest, OwnAccountSignInPushesTheWorksScreenAnimatedAndEmptiesTheForm) {
    service_.setDelay(std::chrono::hours(1)); // held until let go below
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    // The delay holds the answer so the overlay can be checked mid-request.
    EXPECT_TRUE(overlayShown()) << "while the request runs";
    service_.setDelay(std::chrono::milliseconds(0));
    waitFor([&] { return depth() == 2; });
    auto works = top<MySceneController>();
    ASSERT_TRUE(works);
    // An own-account sign-in pushes the works screen with animation and hides its back button.
    EXPECT_TRUE(topIsSliding());
    EXPECT_TRUE(works->navigationItem()->hidesBackButton());
    EXPECT_TRUE(overlayHidden());
    // The form is emptied but the account stays remembered in defaults.
    EXPECT_EQ(login_->userEmailTextField()->text(), "");
    EXPECT_EQ(login_->passWordTextField()->text(), "");
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("youXiang"),
              config::settings().demoAccount);

    auto& user = XHUserInfoModel::sharedUser();
    EXPECT_EQ(user.userName(), std::string(devservice::sample::demoName));
    EXPECT_TRUE(user.isAvatar());
    EXPECT_EQ(user.avatarUrl(), service_.baseUrl() + "/images/avatar.png");
    // An answer with an avatar also downloads it, from the sample service's /images/avatar.png.
    waitFor([&] { return user.userAvatar() != nullptr; });

    ASSERT_TRUE(user.haha());
    // Calling the refill callback writes both texts back into the form.
    user.haha()("again@tovira.dev", "again-pw");
    EXPECT_EQ(login_->userEmailTextField()->text(), "again@tovira.dev");
    EXPECT_EQ(login_->passWordTextField()->text(), "again-pw");
}

TEST_F(LoginControllerTest, ADoubleClickSignsInOnceAndItsSecondClickReachesNoScreen) {
    const CGRect bounds = login_->loginBtton()->bounds();
    // The button's centre in window coordinates, so tapAt hits it as a finger would.
    const CGPoint button = login_->loginBtton()->convertPointToView(
        CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), nullptr);
    // The second click comes while the works screen slides in over the sign-in screen,
    // its list already shown.
    for (const double later : {0.05, 0.15, 0.3}) {
        SCOPED_TRACE(later);
        // Cleared each pass, so the applogin count covers this pass only.
        service_.clearRequests();
        fill(config::settings().demoAccount, config::settings().demoPassword);
        tapAt(button);
        waitFor([&] { return depth() == 2; });
        const auto works = top<MySceneController>();
        ASSERT_TRUE(works);
        const auto grid = works->collectionViewController();
        waitFor([&] { return grid->dataArray().has_value(); });
        advance(later);
        // The second click lands 0.05, 0.15 or 0.3 seconds later, on the works screen sliding in.
        tapAt(button);
        // Transfers are awaited on both sides of settle, so anything started while settling has
        // also finished before counting.
        waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
        settle();
        waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
        runPending();
        // Exactly one request, still depth 2 and the same works screen: the second click started
        // nothing.
        EXPECT_EQ(requestsTo("/api/user/applogin").size(), 1u);
        EXPECT_EQ(depth(), 2u);
        EXPECT_EQ(top<MySceneController>(), works) << "no second works screen, no statistics";
        // Back to the sign-in screen without animation for the next pass.
        stack()->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(LoginControllerTest, APressWhileASignInIsUnderWayDoesNothing) {
    service_.setDelay(std::chrono::hours(1)); // held until let go below
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    ASSERT_TRUE(overlayShown());
    // The overlay takes what a finger does; a press that still comes is the same.
    fill("someone-else@tovira.dev", "other-pw");
    // Calling both actions directly stands for presses the overlay would otherwise catch.
    login_->loginAction();
    login_->sdkSosLogin(login_->WXBtton().get());
    runPending();
    // The second fill is not remembered either; the account stays the first one.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("youXiang"),
              config::settings().demoAccount)
        << "not remembered either";
    EXPECT_FALSE(shownAlert());

    service_.setDelay(std::chrono::milliseconds(0));
    waitFor([&] { return depth() == 2; });
    waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
    settle();
    // Only the held request was sent, and only one works screen was pushed.
    EXPECT_EQ(signInRequests(), 1u);
    EXPECT_EQ(depth(), 2u);

    // Once it has completed, the next press signs in again.
    stack()->popToRootViewControllerAnimated(false);
    settle();
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    waitFor([&] { return depth() == 2; });
    // After completion a new press signs in again, making the second request.
    EXPECT_EQ(signInRequests(), 2u);
}

TEST_F(LoginControllerTest, TheRefillCallbackDoesNotKeepTheScreenAlive) {
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    waitFor([&] { return depth() == 2; });
    settle();
    // A weak reference shows whether anything besides the test still holds the screen.
    const std::weak_ptr<LoginController> screen = login_;
    login_.reset();
    relaunch();
    runPending();
    // Nothing else, including the refill callback, keeps the old screen alive.
    EXPECT_TRUE(screen.expired());
    ASSERT_TRUE(XHUserInfoModel::sharedUser().haha());
    // The callback still exists but has no live screen to fill, so the new screen's text is
    // unchanged.
    XHUserInfoModel::sharedUser().haha()("someone", "secret"); // does nothing
    EXPECT_NE(signInScreen()->userEmailTextField()->text(), "someone");
}

TEST_F(LoginControllerTest, AnAnswerWithoutAvatarStartsNoDownload) {
    // The sample account without works answers without an avatar, so isAvatar is false and there
    // is no address.
    signIn(std::string(devservice::sample::emptyAccount), config::settings().demoPassword);
    waitFor([&] { return depth() == 2; });
    auto& user = XHUserInfoModel::sharedUser();
    EXPECT_EQ(user.userName(), std::string(devservice::sample::emptyName));
    EXPECT_FALSE(user.isAvatar());
    EXPECT_FALSE(user.avatarUrl());
    settle();
    // Settling first, so a download would have been requested if one were started.
    EXPECT_TRUE(requestsTo("/images/avatar.png").empty());
}

TEST_F(LoginControllerTest, SocialSignInPushesTheWorksScreenWithoutAnimation) {
    const struct {
        long tag;
        const char* third;
    } cases[] = {{LoginController::kWeChatTag, "WX"},
                 {LoginController::kQQTag, "QQ"},
                 {LoginController::kWeiboTag, "WB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.third);
        service_.clearRequests();
        // Each button is found through its tag in the view, which also checks the tag constants.
        auto button = std::dynamic_pointer_cast<UIButton>(login_->view()->viewWithTag(c.tag));
        ASSERT_TRUE(button);
        tap(*button);
        // The sign-in screen becomes the social UI delegate for the tap.
        EXPECT_EQ(SocialControllerService::defaultControllerService().socialUIDelegate(), login_);
        waitFor([&] { return depth() == 2; });
        EXPECT_TRUE(top<MySceneController>());
        // Social sign-in pushes without animation, unlike the own-account path.
        EXPECT_FALSE(topIsSliding());
        const auto sent = requestsTo("/api/user/thirdcallback");
        ASSERT_EQ(sent.size(), 1u);
        // The "third" form field names the client, matching the tag tapped.
        EXPECT_EQ(devservice::fieldValue(sent[0].form, "third"), c.third);
        stack()->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(LoginControllerTest, SocialButtonOfARemovedAppAlerts) {
    const struct {
        long tag;
        const char* name;
    } cases[] = {{LoginController::kWeChatTag, "微信"},
                 {LoginController::kQQTag, "QQ"},
                 {LoginController::kWeiboTag, "新浪微博"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Buttons are laid out with all three clients installed, then the list is emptied without
        // laying out again.
        settings().changePlatform([](auto& s) { s.installedSocialApps = {1, 2, 3}; });
        login_->viewWillAppear(false);
        settings().changePlatform([](auto& s) { s.installedSocialApps = {}; });
        // The button is still visible, but its client is gone, so the tap alerts with that
        // client's name.
        tap(*login_->view()->viewWithTag(c.tag));
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "温馨提示");
        EXPECT_EQ(alert->message(), std::string("您的设备没有安装") + c.name);
        tap(*findViewByText("确定"));
    }
    runPending();
    EXPECT_EQ(signInRequests(), 0u);
}

TEST_F(LoginControllerTest, FailedSocialSignInReturnsToTheRootSilently) {
    // On the first launch the root is the guide, under the sign-in screen.
    NSUserDefaults::standardUserDefaults().removeObjectForKey("once");
    // With "once" removed, the launch shows the guide as root and TapAction moves on to the
    // sign-in screen.
    relaunch();
    ASSERT_TRUE(top<ViewController>());
    top<ViewController>()->TapAction();
    settle();
    login_ = top<LoginController>();
    ASSERT_TRUE(login_);

    // Both a failed and a cancelled response return to the guide without animation and without an
    // alert.
    for (int code : {kSocialResponseFailed, kSocialResponseCancelled}) {
        SocialClient::shared().setLoginResponseCode(code);
        tap(*login_->WXBtton());
        waitFor([&] { return depth() == 1; });
        EXPECT_TRUE(top<ViewController>());
        EXPECT_FALSE(topIsSliding());
        EXPECT_FALSE(shownAlert());
        // The guide is tapped again so the next code starts from a fresh sign-in screen.
        top<ViewController>()->TapAction();
        settle();
        login_ = top<LoginController>();
    }
    EXPECT_EQ(signInRequests(), 0u);
}

TEST_F(LoginControllerTest, KeyboardLiftsTheViewByTheWholePointsOfOverlap) {
    const auto password = login_->passWordTextField();
    // The keyboard top is placed overlap points above the password field's bottom.
    const double bottom = CGRectGetMaxY(password->frame());
    const struct {
        double overlap;
        double lift;
    } cases[] = {{100.7, 100}, {0.9, 0}, {1.0, 1}, {-30, 0}};
    // Worked lifts: the overlap is rounded down to whole points and never below zero. So 100.7
    // gives 100, 0.9 gives 0, 1.0 gives 1 and -30 gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overlap);
        const CGRect keyboard = CGRectMake(0, bottom - c.overlap, 375, UIKeyboard::height);
        // The frame travels as a dictionary of x, y, width and height under the end-frame key.
        NSNotificationCenter::defaultCenter().postNotification(
            UIKeyboard::willShowNotification, {{UIKeyboard::frameEndUserInfoKey,
                                                {{"x", keyboard.origin.x},
                                                 {"y", keyboard.origin.y},
                                                 {"width", keyboard.size.width},
                                                 {"height", keyboard.size.height}}}});
        EXPECT_EQ(login_->view()->frame(), CGRectMake(0, -c.lift, 375, 667));
        // Hiding restores the view to origin 0.
        NSNotificationCenter::defaultCenter().postNotification(UIKeyboard::willHideNotification);
        EXPECT_EQ(login_->view()->frame(), CGRectMake(0, 0, 375, 667));
    }
}

TEST_F(LoginControllerTest, ReturnMovesToThePasswordThenClosesTheKeyboard) {
    login_->userEmailTextField()->setText("");
    login_->passWordTextField()->setText("");
    type(*login_->userEmailTextField(), config::settings().demoAccount);
    // Return in the account field moves focus to the password field.
    pressReturn();
    EXPECT_TRUE(login_->passWordTextField()->isFirstResponder());
    type(*login_->passWordTextField(), config::settings().demoPassword);
    pressReturn();
    // Return in the password field ends editing and sends no sign-in request.
    EXPECT_EQ(UIResponder::firstResponder(), nullptr);
    EXPECT_EQ(login_->passWordTextField()->text(), config::settings().demoPassword);
    runPending();
    EXPECT_EQ(signInRequests(), 0u) << "Return does not sign in";
}

TEST_F(LoginControllerTest, ATapBesideTheFieldsEndsEditingAndDropsTheView) {
    tap(*login_->passWordTextField());
    ASSERT_TRUE(login_->passWordTextField()->isFirstResponder());
    // Moved by hand to where a lift would have put it.
    login_->view()->setFrame(CGRectMake(0, -40, 375, 667)); // as lifted by a smaller screen
    // A tap beside the fields ends editing and drops the view back to y 0.
    tapAt(CGPointMake(20, 600));
    EXPECT_EQ(UIResponder::firstResponder(), nullptr);
    EXPECT_EQ(login_->view()->frame(), CGRectMake(0, 0, 375, 667));
}

TEST_F(LoginControllerTest, ThePasswordStaysOutOfTheLogAndTheDefaults) {
    const std::string secret = "Sup3r-Secret-Pw";
    // A wrong password first and then the right one, so neither value may appear in any log line.
    signIn(config::settings().demoAccount, secret);
    waitFor([&] { return shownAlert() != nullptr; });
    tap(*findViewByText("确定"));
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    waitFor([&] { return depth() == 2; });
    settle();

    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(line.find(config::settings().demoPassword), std::string::npos) << line;
    }
    const auto folder = paths::dataDir() / "secure";
    // Masking with 0777 keeps only the permission bits: 0700 for the folder, 0600 for store.json.
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "store.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(SecureStore::shared().stringForItem("miMa"), config::settings().demoPassword);

    // Synchronized first, so the defaults file on disk holds the current values.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().synchronize());
    std::ostringstream defaults;
    defaults << std::ifstream(paths::configDir() / "defaults.json").rdbuf();
    // The account key is in the defaults file, but the password is not.
    EXPECT_NE(defaults.str().find("youXiang"), std::string::npos);
    EXPECT_EQ(defaults.str().find(config::settings().demoPassword), std::string::npos);
}

TEST_F(LoginControllerTest, RendersTheSignInScreen) {
    login_->userEmailTextField()->setText(config::settings().demoAccount);
    login_->passWordTextField()->setText("password");
    // The screenshots go to the build folder, created first if it does not exist.
    std::filesystem::create_directories(TOVIRA_BINARY_DIR "/screenshots");
    EXPECT_TRUE(render(TOVIRA_BINARY_DIR "/screenshots/sign-in.png"));
    service_.setDelay(std::chrono::hours(1)); // held until let go below
    signIn(config::settings().demoAccount, config::settings().demoPassword);
    // Renders the busy overlay while the held request runs.
    EXPECT_TRUE(render(TOVIRA_BINARY_DIR "/screenshots/sign-in-busy.png"));
    service_.setDelay(std::chrono::milliseconds(0));
    // The delay is released and the push awaited, so the request ends inside the test.
    waitFor([&] { return depth() == 2; });
}

} // namespace
