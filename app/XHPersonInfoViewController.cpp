/*
 * Builds the profile screen and handles sign-out. viewDidLoad sets the back item and the title,
 * then initViewUI makes seven views in a fixed order, names them view0 to view6 by that order and
 * stacks them with constraints scaled to a 375 by 667 layout. The sign-out button opens a
 * confirmation. Its answer reaches clickedButtonAtIndex, which refills the sign-in form from
 * values in the user defaults and the secure store, then pops back to the sign-in screen.
 */
#include "app/XHPersonInfoViewController.h"

#include "app/FetchAvatar.h"
#include "app/LoginController.h"
#include "app/XHUserInfoModel.h"
#include "config/Settings.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SecureStore.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/controls/UIAlertView.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/Format.h"
#include "service/XHBackItem.h"

using namespace platform;

namespace {

std::shared_ptr<UILabel> centredLabel(const std::string& text, const UIColor& colour) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setTextColor(colour);
    label->setTextAlignment(NSTextAlignmentCenter);
    return label;
}

} // namespace

void XHPersonInfoViewController::viewDidLoad() {
    view()->setBackgroundColor(rgb(248, 250, 251));
    installBackItem(shared_from_this(), [](UIViewController& screen) {
        if (auto* self = dynamic_cast<XHPersonInfoViewController*>(&screen))
            self->singleTap();
    });
    navigationItem()->setTitle("个人信息");
    initViewUI();
}

void XHPersonInfoViewController::initViewUI() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double screenWidth = screen.size.width;
    const double screenHeight = screen.size.height;
    const auto navigation = navigationController();
    // Without a navigation controller the bar's height counts as 0, and the avatar sits that much
    // higher.
    const double navigationBarHeight =
        navigation ? navigation->navigationBar()->bounds().size.height : 0;
    const auto main = view();
    const double viewWidth = main->bounds().size.width;
    // The name label is the height of one line in the 15-point font it uses.
    const double nameHeight = sizeWithFont("4", UIFont::systemFontOfSize(15)).height;
    auto& user = XHUserInfoModel::sharedUser();

    auto avatar = std::make_shared<UIImageView>();
    avatar->setClipsToBounds(true);
    avatar->setContentMode(UIViewContentModeScaleToFill);
    // A cached avatar is shown at once. Otherwise the placeholder is set, and when the user has an
    // avatar and its address, fetchAvatar is given that address and the image view.
    if (user.isAvatar() && user.userAvatar()) {
        avatar->setImage(user.userAvatar());
    } else {
        avatar->setImage(UIImage::imageNamed("person"));
        if (user.isAvatar() && user.avatarUrl())
            fetchAvatar(*user.avatarUrl(), avatar);
    }

    auto level = centredLabel("普通会员", rgb(62, 62, 62));
    auto name = centredLabel(user.userName().value_or(""), rgb(62, 62, 62));
    name->setFont(UIFont::systemFontOfSize(15));
    auto rule = std::make_shared<UIView>();
    rule->setBackgroundColor(rgb(193, 191, 191));
    auto version = centredLabel("版本 : V1.0.0", rgb(149, 149, 149));
    auto signOut = std::make_shared<UIButton>();
    signOut->setTitle("退出", UIControlStateNormal);
    signOut->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    signOut->setBackgroundColor(rgb(239, 107, 37));
    signOut->addTarget(shared_from_this(), &XHPersonInfoViewController::exitClick,
                       UIControlEventTouchUpInside);
    auto footer = centredLabel(config::settings().profileFooter, rgb(134, 133, 133));
    footer->setFont(UIFont::systemFontOfSize(14));

    // The array's order fixes the names: index i becomes "view" + i, which the format strings
    // below rely on.
    const std::shared_ptr<UIView> views[] = {avatar, level, name, rule, version, signOut, footer};
    NSLayoutConstraint::Views named;
    for (std::size_t i = 0; i < std::size(views); ++i) {
        views[i]->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(views[i]);
        named["view" + std::to_string(i)] = views[i];
    }

    auto add = [&](const std::string& visualFormat) {
        main->addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormat(visualFormat, 0, {}, named));
    };
    // The avatar is 0.2 of the screen wide. Its height, viewWidth − 0.8 × screenWidth, equals that
    // width when the view fills the screen: 75 on a 375-wide screen.
    add(format("H:|-%f-[view0]-%f-|", 0.4 * screenWidth, 0.4 * screenWidth));
    add(format("H:|-%f-[view5]-%f-|", 64.0 / 375 * screenWidth, 64.0 / 375 * screenWidth));
    for (int i : {1, 2, 3, 4, 6})
        add("H:|[view" + std::to_string(i) + "]|");
    // On a 667-high screen with a 44-point bar, the avatar's top is at 38 + 44 = 82.
    add(format("V:|-%f-[view0(==%f)]", 38.0 / 667 * screenHeight + navigationBarHeight,
               viewWidth - 0.8 * screenWidth));
    add(format("V:[view0]-%f-[view1(==%f)]", 12.0 / 667 * screenHeight, 12.0 / 667 * screenHeight));
    add(format("V:[view1]-%f-[view2(==%f)]", 8.0 / 667 * screenHeight, nameHeight));
    add(format("V:[view2]-%f-[view3(==%f)]", 17.0 / 667 * screenHeight, 0.5 / 667 * screenHeight));
    add(format("V:[view3]-%f-[view4(==%f)]", 9.0 / 667 * screenHeight, 17.0 / 667 * screenHeight));
    // A gap of 310/667 of the height separates the version from the sign-out button, which pushes
    // the button towards the bottom.
    add(format("V:[view4]-%f-[view5(==%f)]", 310.0 / 667 * screenHeight,
               35.0 / 667 * screenHeight));
    add(format("V:[view5]-%f-[view6(==%f)]", 15.0 / 667 * screenHeight, 17.0 / 667 * screenHeight));
}

void XHPersonInfoViewController::singleTap() {
    popScreenAnimated(*this);
}

void XHPersonInfoViewController::exitClick() {
    std::make_shared<UIAlertView>(
        "提示", "是否退出Tovira",
        std::dynamic_pointer_cast<XHPersonInfoViewController>(shared_from_this()), "取消",
        std::vector<std::string>{"确定"})
        ->show();
}

void XHPersonInfoViewController::clickedButtonAtIndex(UIAlertView&, long buttonIndex) {
    // Index 1 is the first of the other buttons, "确定", which signs out; index 0, the cancel
    // button, does nothing.
    if (buttonIndex != 1)
        return;
    const auto navigation = navigationController();
    if (!navigation)
        return;
    // Looks for the first sign-in screen on the stack; if there is none, the confirmation does
    // nothing.
    for (const auto& screen : navigation->viewControllers()) {
        if (!std::dynamic_pointer_cast<LoginController>(screen))
            continue;
        // The refill callback runs only when the user model holds one. It gets the two stored
        // strings, or empty ones when they are missing.
        if (const auto& refill = XHUserInfoModel::sharedUser().haha())
            refill(NSUserDefaults::standardUserDefaults().stringForKey("youXiang").value_or(""),
                   SecureStore::shared().stringForItem("miMa").value_or(""));
        // Pops every screen above the sign-in screen, animated, and keeps the sign-in screen and
        // all below it.
        navigation->popToViewController(screen, true);
        return;
    }
}
