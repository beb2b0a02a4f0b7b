/*
 * Runs the sign-in screen: it builds a form scaled from a 750 x 1334 design, fills it from the
 * stored account and password, and shows social buttons for the app numbers verDown returns, at
 * most three. The "登录" button and each social button both end in loginWithLoginModel, which sends
 * the model to XHVemaroApi and hands the reply, through a weak pointer, to loginFinished.
 * signingIn_ is the state these paths share: it is set when a request goes out, cleared in
 * loginFinished, and checked first by each entry point. Keyboard observers registered in the
 * constructor lift the view while the keyboard covers the password field.
 */
#include "app/LoginController.h"

#include "app/FetchAvatar.h"
#include "app/MySceneController.h"
#include "app/VerDown.h"
#include "app/XHUserInfoModel.h"
#include "platform/components/SocialClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SecureStore.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/controls/UIAlertView.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/Extention.h"
#include "service/HHAlertLable.h"
#include "service/HHWebState.h"
#include "service/XHVemaroApi.h"

#include <cmath>

using namespace platform;

namespace {

// Key in NSUserDefaults for the remembered account text; the password is kept apart, in
// SecureStore under kPasswordItem.
constexpr const char* kAccountKey = "youXiang";
constexpr const char* kPasswordItem = "miMa";
constexpr const char* kFormFont = "冬青黑体";
constexpr const char* kLogo = "zc_logo.png";

// One social client. tag links a button to its entry, app is matched against the numbers verDown
// returns, image names both the button picture and a pictureNames entry, and alertName ends the
// not-installed message.
struct SocialClientInfo {
    long tag;
    SocialApp app;
    const char* image;
    int loginType;    // for the works service
    int platformType; // for the social client
    const char* alertName;
};

constexpr SocialClientInfo kClients[] = {
    {LoginController::kWeChatTag, SocialApp::WeChat, "zl_wx", 1, 15, "微信"},
    {LoginController::kQQTag, SocialApp::QQ, "zl_qq", 2, 20, "QQ"},
    {LoginController::kWeiboTag, SocialApp::Weibo, "zl_xl", 3, 11, "新浪微博"},
};

const SocialClientInfo* clientWithTag(long tag) {
    for (const auto& client : kClients)
        if (client.tag == tag)
            return &client;
    return nullptr;
}

// Matches a number from verDown against the integer value of each entry's SocialApp; it returns
// null when no entry has that number, and viewWillAppear then leaves that button hidden.
const SocialClientInfo* clientNumbered(int number) {
    for (const auto& client : kClients)
        if (static_cast<int>(client.app) == number)
            return &client;
    return nullptr;
}

void showAlert(const std::string& title, const std::string& message) {
    std::make_shared<UIAlertView>(title, message, nullptr, "确定")->show();
}

// Looks a key up without throwing: null when the value is not a JSON object or lacks the key, so
// callers can chain lookups through missing or wrongly typed parts of a reply.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

// A reply counts as a sign-in only with no error and with "errorcode" as the string "0"; a numeric
// 0, a missing code or a reply that is not an object all fail.
bool signedIn(const std::optional<nlohmann::json>& json, const std::optional<NSError>& error) {
    if (error || !json)
        return false;
    const auto* code = member(*json, "errorcode");
    return code && code->is_string() && code->get<std::string>() == "0";
}

} // namespace

LoginController::LoginController() {
    // The registrations end in the destructor, so the handlers never outlive the screen.
    auto& centre = NSNotificationCenter::defaultCenter();
    keyboardShowObserver_ = centre.addObserver(
        UIKeyboard::willShowNotification,
        [this](const NSNotification& notification) { keyboardWillShow(notification); });
    keyboardHideObserver_ = centre.addObserver(
        UIKeyboard::willHideNotification,
        [this](const NSNotification& notification) { keyboardWillHide(notification); });
}

// The logo comes first, then each client's image in table order: {kLogo, "zl_wx", "zl_qq",
// "zl_xl"}.
std::vector<std::string> LoginController::pictureNames() {
    std::vector<std::string> names{kLogo};
    for (const auto& client : kClients)
        names.emplace_back(client.image);
    return names;
}

LoginController::~LoginController() {
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.removeObserver(keyboardShowObserver_);
    centre.removeObserver(keyboardHideObserver_);
}

// The form is built before the overlay, so the overlay views are added later, lie above the form
// and cover it when shown. The tap recognizer lets a tap anywhere on the view close the keyboard
// through myTap.
void LoginController::viewDidLoad() {
    creatUI();
    buildBusyOverlay();
    view()->setUserInteractionEnabled(true);
    view()->addGestureRecognizer(
        UITapGestureRecognizer::initWithTarget(shared_from_this(), &LoginController::myTap));
}

// Each control is placed at a fraction of the screen and stacked below the one before it. On a 375
// x 667 screen the fields start at x 60 and are 255 wide and 40 high; the social buttons are about
// 38.3 points square with 41 points between them, starting at x 89.
void LoginController::creatUI() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double W = screen.size.width;
    const double H = screen.size.height;
    const auto self = std::dynamic_pointer_cast<LoginController>(shared_from_this());
    const auto main = view();
    main->setBackgroundColor(rgb(232, 232, 232));

    logoImageView_ = std::make_shared<UIImageView>(
        CGRectMake(238.0 / 750 * W, 249.0 / 1334 * H, 274.0 / 750 * W, 0.12 * H));
    logoImageView_->setImage(UIImage::imageNamed(kLogo));

    const UIFont font = UIFont::fontWithName(kFormFont, 24);
    const double fieldX = 120.0 / 750 * W;
    const double fieldW = 510.0 / 750 * W;
    const double fieldH = 80.0 / 1334 * H;
    auto makeField = [&](double top, const std::string& placeholder) {
        auto field = std::make_shared<UITextField>(CGRectMake(fieldX, top, fieldW, fieldH));
        field->setPlaceholder(placeholder);
        field->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
        field->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 16.0 / 750 * W, 20)));
        field->setLeftViewMode(UITextFieldViewModeAlways);
        field->setBorderStyle(UITextBorderStyleNone);
        field->setTintColor(rgb(239, 107, 37));
        field->setDelegate(self);
        field->setTextAlignment(NSTextAlignmentLeft);
        field->setBackgroundColor(rgb(245, 246, 246));
        field->setFont(font);
        field->setTextColor(rgb(157, 158, 158));
        return field;
    };

    user_ = &NSUserDefaults::standardUserDefaults();
    userEmailTextField_ =
        makeField(y(logoImageView_) + h(logoImageView_) + 260.0 / 1334 * H, "请输入帐号");
    userEmailTextField_->setReturnKeyType(UIReturnKeyNext);
    userEmailTextField_->setText(user_->stringForKey(kAccountKey).value_or(""));

    passWordTextField_ =
        makeField(y(userEmailTextField_) + h(userEmailTextField_) + 59.0 / 1334 * H, "请输入密码");
    passWordTextField_->setSecureTextEntry(true);
    passWordTextField_->setReturnKeyType(UIReturnKeyDone);
    passWordTextField_->setText(SecureStore::shared().stringForItem(kPasswordItem).value_or(""));

    loginBtton_ = UIButton::buttonWithType(UIButtonTypeSystem);
    loginBtton_->setFrame(CGRectMake(
        fieldX, y(passWordTextField_) + h(passWordTextField_) + 63.0 / 1334 * H, fieldW, fieldH));
    loginBtton_->setBackgroundColor(rgb(243, 107, 33));
    loginBtton_->setTitle("登录", UIControlStateNormal);
    loginBtton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    loginBtton_->titleLabel()->setFont(UIFont::fontWithName(kFormFont, 27));
    loginBtton_->addTarget(self, &LoginController::loginAction, UIControlEventTouchUpInside);

    const double side = 230.0 / 2250 * W;
    const double gap = 82.0 / 750 * W;
    const double socialY = y(loginBtton_) + h(loginBtton_) + 87.0 / 1334 * H;
    WXBtton_ = std::make_shared<UIButton>(CGRectMake(178.0 / 750 * W, socialY, side, side));
    QQBtton_ =
        std::make_shared<UIButton>(CGRectMake(x(WXBtton_) + side + gap, socialY, side, side));
    XLBtton_ =
        std::make_shared<UIButton>(CGRectMake(x(QQBtton_) + side + gap, socialY, side, side));
    for (const auto& button : {WXBtton_, QQBtton_, XLBtton_})
        button->addTarget(self, &LoginController::sdkSosLogin, UIControlEventTouchUpInside);

    for (const std::shared_ptr<UIView>& element :
         {std::static_pointer_cast<UIView>(logoImageView_),
          std::static_pointer_cast<UIView>(userEmailTextField_),
          std::static_pointer_cast<UIView>(passWordTextField_),
          std::static_pointer_cast<UIView>(loginBtton_), std::static_pointer_cast<UIView>(WXBtton_),
          std::static_pointer_cast<UIView>(QQBtton_), std::static_pointer_cast<UIView>(XLBtton_)})
        main->addSubview(element);
}

// Creates three hidden views over the form: a translucent black backing pinned to all four edges
// by constraints, a 20-point spinner centred using the view's size at load time, and a "正在登录..."
// label just below the spinner. The screen holds them only weakly, so its view owns them and
// showBusyOverlay skips any that are gone.
void LoginController::buildBusyOverlay() {
    const auto main = view();
    const double width = w(main);
    const double height = h(main);

    auto back = std::make_shared<UIView>();
    back->setBackgroundColor(UIColor::blackColor());
    back->setAlpha(0.8);
    back->setHidden(true);
    back->setTranslatesAutoresizingMaskIntoConstraints(false);
    main->addSubview(back);
    const NSLayoutConstraint::Views views{{"view", back}};
    main->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("V:|[view]|", 0, {}, views));
    main->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("H:|[view]|", 0, {}, views));
    viewBack_ = back;

    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhite);
    // On a 375 x 667 view the spinner sits at (177.5, 323.5), and the label's top is at 343.5.
    spinner->setFrame(CGRectMake((width - 20) / 2, (height - 20) / 2, 20, 20));
    spinner->setColor(UIColor::whiteColor());
    spinner->setHidden(true);
    main->addSubview(spinner);
    activityView_ = spinner;

    auto label = std::make_shared<UILabel>(CGRectMake(0, (height + 20) / 2, width, 80));
    label->setText("正在登录...");
    label->setFont(UIFont::systemFontOfSize(18));
    label->setTextColor(UIColor::grayColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setHidden(true);
    main->addSubview(label);
    lable_ = label;
}

void LoginController::showBusyOverlay(bool shown) {
    if (auto back = viewBack())
        back->setHidden(!shown);
    if (auto spinner = activityView()) {
        if (shown)
            spinner->startAnimating();
        else
            spinner->stopAnimating();
        spinner->setHidden(!shown);
    }
    if (auto label = lable())
        label->setHidden(!shown);
}

void LoginController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    if (!WXBtton_)
        return; // the form is not built yet

    // Gives a button the picture and tag of the client with that number; an unknown number leaves
    // the button hidden, and its presses are ignored.
    auto show = [](const Button& button, int number) {
        const SocialClientInfo* client = clientNumbered(number);
        if (!client)
            return;
        button->setHidden(false);
        button->setImage(UIImage::imageNamed(client->image), UIControlStateNormal);
        button->setTag(client->tag);
    };
    const std::vector<int> installed = verDown();
    for (const auto& button : {WXBtton_, QQBtton_, XLBtton_})
        button->setHidden(true);
    // Slots are filled by count. One app uses the middle button, whichever app it is; two use the
    // outer pair; three or more use all three in order, and any numbers past the third are
    // ignored. Because all three are hidden first, each appearance shows only the apps reported
    // now.
    switch (installed.size()) {
    case 0:
        break;
    case 1:
        show(QQBtton_, installed[0]);
        break;
    case 2:
        show(WXBtton_, installed[0]);
        show(XLBtton_, installed[1]);
        break;
    default:
        show(WXBtton_, installed[0]);
        show(QQBtton_, installed[1]);
        show(XLBtton_, installed[2]);
        break;
    }
}

// Returns at once while a sign-in is running. Both texts are stored before they are checked, so an
// empty field also overwrites the remembered value. The account goes through user_ when it is set
// and to the standard defaults otherwise.
void LoginController::loginAction() {
    if (signingIn_)
        return;
    const std::string account = userEmailTextField_->text();
    const std::string password = passWordTextField_->text();
    (user_ ? *user_ : NSUserDefaults::standardUserDefaults()).setObject(account, kAccountKey);
    SecureStore::shared().setString(kPasswordItem, password);

    if (account.empty()) {
        showAlert("提示", "请输入帐号");
        return;
    }
    if (password.empty()) {
        showAlert("提示", "请输入密码");
        return;
    }
    XHLoginModel model;
    model.setUserName(account);
    model.setPwd(password);
    loginWithLoginModel(model, 0);
}

// A press on a button whose tag matches no entry, or any press during a sign-in, is ignored. The
// app must also be installed, and the network state must not be 1, the value this screen treats as
// offline, before the social client is asked.
void LoginController::sdkSosLogin(UIButton* sender) {
    const SocialClientInfo* client = sender ? clientWithTag(sender->tag()) : nullptr;
    if (!client || signingIn_)
        return;
    if (!SocialClient::shared().isInstalled(client->app)) {
        showAlert("温馨提示", std::string("您的设备没有安装") + client->alertName);
        return;
    }
    if (HHWebState::webState().type() == 1) {
        HHAlertLable::alertLable("网络异常,请检查网络");
        return;
    }
    const std::string name = SocialClient::platformNameWithType(client->platformType);
    auto& service = SocialControllerService::defaultControllerService();
    const auto self = std::dynamic_pointer_cast<LoginController>(shared_from_this());
    service.setSocialUIDelegate(self);
    const int type = client->loginType;
    SocialPlatform::getSocialPlatformWithName(name)->loginClickHandler(
        this, service, true,
        [weak = std::weak_ptr<LoginController>(self), name, type](const SocialResponse& response) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Any response code other than success pops the navigation stack back to its root.
            if (response.responseCode != kSocialResponseSuccess) {
                if (auto navigation = screen->navigationController())
                    navigation->popToRootViewControllerAnimated(false);
                return;
            }
            // The social client's account for this platform name goes in as the SNS account, or
            // null when the client has none; the response data is copied into the call data.
            const auto& accounts = SocialClient::shared().socialAccountDictionary();
            const auto account = accounts.find(name);
            XHLoginModel model;
            model.setCallData(std::make_shared<nlohmann::json>(response.data));
            model.setSnsAccount(account != accounts.end() ? account->second : nullptr);
            screen->loginWithLoginModel(model, type);
        });
}

// Only network state 0 shows the overlay. As with the social completion, the reply holds the
// screen weakly, so a reply that arrives after the screen is released is dropped.
void LoginController::loginWithLoginModel(const XHLoginModel& model, int type) {
    if (signingIn_)
        return;
    const int network = HHWebState::webState().type();
    if (network == 0)
        showBusyOverlay(true);
    // Without network no request goes out and no completion comes.
    signingIn_ = network != 1;
    const auto self = std::dynamic_pointer_cast<LoginController>(shared_from_this());
    XHVemaroApi::apiLoginWithLoginModel(
        model, type,
        [weak = std::weak_ptr<LoginController>(self), type](std::optional<nlohmann::json> json,
                                                            std::optional<NSError> error) {
            if (auto screen = weak.lock())
                screen->loginFinished(json, error, type);
        });
}

// Clears the flag and the overlay before anything else, so a failed reply leaves the form usable
// once its alert is shown. On success it records the user in the shared XHUserInfoModel, starts
// the avatar download with no view to show it in, pushes a new works screen with its back button
// hidden, and empties the form.
void LoginController::loginFinished(const std::optional<nlohmann::json>& json,
                                    const std::optional<NSError>& error, int type) {
    signingIn_ = false;
    showBusyOverlay(false);
    if (!signedIn(json, error)) {
        showAlert("提示", "帐号或密码错误");
        return;
    }

    auto& user = XHUserInfoModel::sharedUser();
    // Held weakly: the shared record outlives any one sign-in screen.
    user.setHaha([weak = std::weak_ptr<LoginController>(
                      std::dynamic_pointer_cast<LoginController>(shared_from_this()))](
                     const std::string& account, const std::string& password) {
        // The shared record can refill this screen's form with an account and password, for as
        // long as the screen exists.
        if (auto screen = weak.lock()) {
            screen->passWordTextField_->setText(password);
            screen->userEmailTextField_->setText(account);
        }
    });
    const nlohmann::json* data = member(*json, "data");
    const nlohmann::json* name = data ? member(*data, "name") : nullptr;
    user.setUserName(name && name->is_string() ? std::optional(name->get<std::string>())
                                               : std::nullopt);
    const nlohmann::json* avatar = data ? member(*data, "avatar") : nullptr;
    // Only a string avatar sets isAvatar and the address. Otherwise isAvatar becomes false, and
    // the stored address is not touched here.
    if (avatar && avatar->is_string()) {
        user.setIsAvatar(true);
        user.setAvatarUrl(avatar->get<std::string>());
        fetchAvatar(avatar->get<std::string>());
    } else {
        user.setIsAvatar(false);
    }

    auto scene = std::make_shared<MySceneController>();
    scene->navigationItem()->setHidesBackButton(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(scene, type == 0);
    userEmailTextField_->setText("");
    passWordTextField_->setText("");
}

void LoginController::myTap() {
    if (isViewLoaded())
        view()->endEditing(true);
}

// Return in the account field moves focus to the password field. In any other field, which here
// means the password field, it closes the keyboard. The platform receives the result of that focus
// change.
bool LoginController::textFieldShouldReturn(UITextField& textField) {
    if (&textField == userEmailTextField_.get())
        return passWordTextField_->becomeFirstResponder();
    return passWordTextField_->resignFirstResponder();
}

// Lifts the whole view by the overlap between the password field's bottom and the keyboard's top,
// truncated to whole points. For example, a field bottom of 520.7 and a keyboard top of 400 give
// 120, so the view's frame moves to y -120. An overlap under 1 point, or a keyboard that starts
// below the field, leaves the view where it is.
void LoginController::keyboardWillShow(const NSNotification& notification) {
    if (!isViewLoaded() || !passWordTextField_)
        return;
    const CGRect keyboard = UIKeyboard::frameEnd(notification.userInfo);
    const double overlap =
        std::trunc(y(passWordTextField_) + h(passWordTextField_) - keyboard.origin.y);
    if (overlap >= 1) {
        const auto main = view();
        main->setFrame(CGRectMake(0, -overlap, w(main), h(main)));
    }
}

// Using the bounds as the frame keeps the view's size and, with a zero bounds origin, puts the
// view back at the top after a lift.
void LoginController::keyboardWillHide(const NSNotification&) {
    if (!isViewLoaded())
        return;
    const auto main = view();
    main->setFrame(main->bounds());
}

// Only a response whose message is exactly "no error" is logged; any other result is ignored.
void LoginController::didFinishGetUMSocialDataInViewController(const SocialResponse& response) {
    if (response.message == "no error")
        NSLog("分享成功...");
}
