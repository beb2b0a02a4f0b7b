#pragma once

#include "platform/components/SocialUIDelegate.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/controls/UIActivityIndicatorView.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/controls/UITextFieldDelegate.h"
#include "service/XHLoginModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The sign-in screen: the remembered account and password form, and one button for each
// installed social app. A successful sign-in records the user in XHUserInfoModel, empties
// the form and pushes the works screen.
class LoginController : public platform::UIViewController,
                        public platform::UITextFieldDelegate,
                        public platform::SocialUIDelegate {
public:
    // Tags of the social buttons: the client whose image the button shows.
    static constexpr long kWeChatTag = 100;
    static constexpr long kQQTag = 101;
    static constexpr long kWeiboTag = 102;

    // Watches the keyboard for as long as the screen lives.
    LoginController();
    ~LoginController() override;

    // The pictures the screen can show (the logo and every social button), for loading
    // ahead of it.
    static std::vector<std::string> pictureNames();

    // The form, the hidden busy overlay and the tap that ends editing.
    void viewDidLoad() override;
    // Hides the navigation bar and shows one social button per installed app.
    void viewWillAppear(bool animated) override;

    // The form on a 750 x 1334 design scaled to the screen.
    void creatUI();
    // "登录": remembers both texts, then signs in with the account (type 0).
    void loginAction();
    // A social button: signs in through the social client, then with the works service.
    void sdkSosLogin(platform::UIButton* sender);
    // Shows the busy overlay while the network is up and asks the works service; type 0
    // own account, 1 WeChat, 2 QQ, 3 Weibo.
    void loginWithLoginModel(const XHLoginModel& model, int type);
    // Ends editing.
    void myTap();

    bool textFieldShouldReturn(platform::UITextField& textField) override;
    // Lift the view out of the keyboard's way by the whole points of overlap, and back.
    void keyboardWillShow(const platform::NSNotification& notification);
    void keyboardWillHide(const platform::NSNotification& notification);

    // A share that the social client finished: a success goes to the log.
    void
    didFinishGetUMSocialDataInViewController(const platform::SocialResponse& response) override;

    platform::NSUserDefaults* user() const { return user_; }
    void setUser(platform::NSUserDefaults* user) { user_ = user; }
    using TextField = std::shared_ptr<platform::UITextField>;
    using Button = std::shared_ptr<platform::UIButton>;
    const TextField& userEmailTextField() const { return userEmailTextField_; }
    void setUserEmailTextField(TextField v) { userEmailTextField_ = std::move(v); }
    const TextField& passWordTextField() const { return passWordTextField_; }
    void setPassWordTextField(TextField v) { passWordTextField_ = std::move(v); }
    const std::shared_ptr<platform::UIImageView>& logoImageView() const { return logoImageView_; }
    void setLogoImageView(std::shared_ptr<platform::UIImageView> v) {
        logoImageView_ = std::move(v);
    }
    const Button& loginBtton() const { return loginBtton_; }
    void setLoginBtton(Button v) { loginBtton_ = std::move(v); }
    const Button& WXBtton() const { return WXBtton_; }
    void setWXBtton(Button v) { WXBtton_ = std::move(v); }
    const Button& QQBtton() const { return QQBtton_; }
    void setQQBtton(Button v) { QQBtton_ = std::move(v); }
    const Button& XLBtton() const { return XLBtton_; }
    void setXLBtton(Button v) { XLBtton_ = std::move(v); }
    // The busy overlay's views belong to the screen's view.
    std::shared_ptr<platform::UIView> viewBack() const { return viewBack_.lock(); }
    void setViewBack(const std::shared_ptr<platform::UIView>& v) { viewBack_ = v; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityView() const {
        return activityView_.lock();
    }
    void setActivityView(const std::shared_ptr<platform::UIActivityIndicatorView>& v) {
        activityView_ = v;
    }
    std::shared_ptr<platform::UILabel> lable() const { return lable_.lock(); }
    void setLable(const std::shared_ptr<platform::UILabel>& v) { lable_ = v; }

private:
    void buildBusyOverlay();
    void showBusyOverlay(bool shown);
    void loginFinished(const std::optional<nlohmann::json>& json,
                       const std::optional<platform::NSError>& error, int type);

    platform::NSUserDefaults* user_ = nullptr;
    TextField userEmailTextField_;
    TextField passWordTextField_;
    std::shared_ptr<platform::UIImageView> logoImageView_;
    Button loginBtton_;
    Button WXBtton_;
    Button QQBtton_;
    Button XLBtton_;
    std::weak_ptr<platform::UIView> viewBack_;
    std::weak_ptr<platform::UIActivityIndicatorView> activityView_;
    std::weak_ptr<platform::UILabel> lable_;
    // From the start of a sign-in that went out until its completion, the time the busy
    // overlay covers the screen. Meanwhile "登录", the social buttons and a social
    // sign-in that completes do nothing, as if the overlay had taken the press, so that
    // one sign-in pushes one works screen.
    bool signingIn_ = false;
    platform::NSNotificationCenter::ObserverToken keyboardShowObserver_ = 0;
    platform::NSNotificationCenter::ObserverToken keyboardHideObserver_ = 0;
};
