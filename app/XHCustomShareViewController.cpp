/*
 * Runs the share sheet's life. customShareViewWithArr makes one sheet, keeps it in a static slot,
 * lays its view over the last window, and slides the panel up while the dimming button fades in.
 * viewDidLoad builds the panel with the targets of each installed client. A tap on an icon maps
 * its tag to a platform number, prepares that platform's share data and hands the share to the
 * social service with the sheet as UI delegate. Cancelling slides the panel down; the end of that
 * animation removes the view and empties the slot, so a new sheet can open.
 */
#include "app/XHCustomShareViewController.h"

#include "app/VerDown.h"
#include "platform/components/SocialClient.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIAlertView.h"
#include "platform/ui/controls/UILabel.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct Target {
    const char* caption;
    const char* image;
    long tag;
};

// By client number of verDown: 3 Weibo, 2 QQ, 1 WeChat.
std::vector<Target> targetsOfClient(int client) {
    switch (client) {
    case 3:
        return {{"新浪微博", "share_xl", 0}};
    case 2:
        return {{"QQ", "share_qq", 1}, {"QQ空间", "share_qqkj", 2}};
    case 1:
        return {{"微信", "share_wx", 3}, {"朋友圈", "share_frd", 4}};
    default:
        return {};
    }
}

// The one sheet that is open or closing.
std::shared_ptr<XHCustomShareViewController>& sharedSheet() {
    static std::shared_ptr<XHCustomShareViewController> sheet;
    return sheet;
}

} // namespace

std::shared_ptr<XHCustomShareViewController> XHCustomShareViewController::shared() {
    return sharedSheet();
}

std::shared_ptr<XHCustomShareViewController> XHCustomShareViewController::self() {
    return std::static_pointer_cast<XHCustomShareViewController>(shared_from_this());
}

double XHCustomShareViewController::iconX(double width, int count, int index) {
    // With one icon or none there is no gap to share out, and no division by zero, so the icon
    // sits 45 in.
    if (count < 2)
        return kIconSide;
    // Width 375 with five icons: gap = (375 − 7·45)/4 = 15, so icon 4 starts at 45 + 4·60 = 285
    // and ends at 330, 45 from the right edge.
    const double gap = (width - (count + 2) * kIconSide) / (count - 1);
    return kIconSide + index * (kIconSide + gap);
}

void XHCustomShareViewController::customShareViewWithArr(ShareContent arr) {
    if (sharedSheet())
        return;
    const auto windows = UIApplication::sharedApplication().windows();
    if (windows.empty())
        return;
    const auto window = windows.back();

    auto sheet = std::make_shared<XHCustomShareViewController>();
    sharedSheet() = sheet;
    // arr_ is filled after the sheet is made; viewDidLoad does not read it, only share does.
    sheet->arr_ = std::move(arr);
    const auto view = sheet->view();
    view->setFrame(window->bounds());
    window->addSubview(view);

    const CGRect bounds = window->bounds();
    // Puts the panel's bottom on the window's bottom: on a 667-high window the panel's top is at y
    // = 442.
    const CGRect target = CGRectMake(bounds.origin.x, CGRectGetMaxY(bounds) - kPanelHeight,
                                     bounds.size.width, kPanelHeight);
    const auto blur = sheet->blurBtn();
    const auto panel = sheet->alertView();
    // The dimming button starts hidden at alpha 0, so it is shown before the animation to let the
    // fade to 0.5 be seen.
    if (blur)
        blur->setHidden(false);
    UIView::animateWithDuration(kAnimationDuration, [&] {
        if (blur)
            blur->setAlpha(0.5);
        if (panel)
            panel->setFrame(target);
    });
}

void XHCustomShareViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    const CGRect bounds = view()->bounds();
    addBlurBtn(bounds);

    // The panel starts with its top at the view's bottom edge, out of sight, until
    // customShareViewWithArr slides it up.
    auto panel = std::make_shared<UIView>(
        CGRectMake(bounds.origin.x, bounds.size.height, bounds.size.width, kPanelHeight));
    panel->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(panel);
    alertView_ = panel;

    // verDown lists WeChat, QQ, Weibo; walked backwards the targets stand Weibo first.
    std::vector<Target> targets;
    const std::vector<int> clients = verDown();
    for (auto it = clients.rbegin(); it != clients.rend(); ++it)
        for (const Target& target : targetsOfClient(*it))
            targets.push_back(target);

    const int count = static_cast<int>(targets.size());
    const UIFont captionFont = UIFont::systemFontOfSize(14);
    for (int i = 0; i < count; ++i) {
        const Target& target = targets[static_cast<std::size_t>(i)];
        const double left = iconX(bounds.size.width, count, i);
        auto icon = std::make_shared<UIButton>(CGRectMake(left, kIconSide, kIconSide, kIconSide));
        icon->setImage(UIImage::imageNamed(target.image), UIControlStateNormal);
        icon->imageView()->setClipsToBounds(true);
        icon->setTag(target.tag);
        icon->addTarget(self(), &XHCustomShareViewController::btnClick,
                        UIControlEventTouchUpInside);
        panel->addSubview(icon);

        const CGSize size = sizeWithFont(target.caption, captionFont);
        // Centres the caption under its icon at y = 105: a caption 56 wide under an icon at 45
        // starts at 45 + 22.5 − 28 = 39.5.
        auto caption = std::make_shared<UILabel>(
            CGRectMake(left + kIconSide / 2 - size.width / 2, 105, size.width, size.height));
        caption->setText(target.caption);
        caption->setFont(captionFont);
        caption->setTextColor(rgb(1, 1, 1));
        panel->addSubview(caption);
    }
    // The cancel button is inset 35 from each side: on a 375-wide view it is 305 wide, at y = 160.
    addCancleBtn(35);
}

void XHCustomShareViewController::addBlurBtn(const CGRect& rect) {
    auto blur = std::make_shared<UIButton>(rect);
    blur->setBackgroundColor(UIColor::blackColor());
    blur->setAlpha(0);
    blur->setHidden(true);
    // A tap on the dimmed area outside the panel closes the sheet, like the cancel button.
    blur->addTarget(self(), &XHCustomShareViewController::cancle, UIControlEventTouchUpInside);
    view()->addSubview(blur);
    blurBtn_ = blur;
}

void XHCustomShareViewController::addCancleBtn(double inset) {
    const auto panel = alertView();
    if (!panel)
        return;
    auto cancel = std::make_shared<UIButton>(
        CGRectMake(inset, 160, view()->bounds().size.width - 2 * inset, kIconSide));
    cancel->setTitle("取消", UIControlStateNormal);
    cancel->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    cancel->setTitleColor(rgb(151, 151, 151), UIControlStateNormal);
    cancel->setBackgroundColor(rgb(242, 242, 242));
    cancel->setTag(kCancelTag);
    cancel->addTarget(self(), &XHCustomShareViewController::btnClick, UIControlEventTouchUpInside);
    panel->addSubview(cancel);
}

void XHCustomShareViewController::btnClick(UIButton* sender) {
    if (sender == nullptr)
        return;
    // Tags come from targetsOfClient and kCancelTag; any other tag is ignored.
    switch (sender->tag()) {
    case 0:
        share(11);
        break;
    case 1:
        share(20);
        break;
    case 2:
        share(10);
        break;
    case 3:
        share(15);
        break;
    case 4:
        share(16);
        break;
    case kCancelTag:
        cancle();
        break;
    default:
        break;
    }
}

void XHCustomShareViewController::share(int platformType) {
    const std::string name = SocialClient::platformNameWithType(platformType);

    struct Client {
        SocialApp app;
        const char* displayName;
    };
    std::optional<Client> client;
    // A name not listed here skips the share data and the install check, and goes straight to the
    // service.
    if (name == "sina")
        client = Client{SocialApp::Weibo, "新浪微博"};
    else if (name == "qzone" || name == "qq")
        client = Client{SocialApp::QQ, "QQ"};
    else if (name == "wxsession" || name == "wxtimeline")
        client = Client{SocialApp::WeChat, "微信"};

    if (client) {
        // The share data outlive the share; starting afresh keeps an entry that this work
        // lacks (its cover, say) from being filled by an earlier share.
        SocialShareContent& data = SocialShareData::defaultData().forPlatform(name);
        data = SocialShareContent{};
        data.title = arr_.title;
        data.image = arr_.image;
        data.text = arr_.text;
        data.url = arr_.url;

        // The share data are filled before the install check, so a missing client leaves them
        // filled; the alert then ends the share.
        if (!SocialClient::shared().isInstalled(client->app)) {
            char message[128];
            std::snprintf(message, sizeof message, "您的设备没有安装%s", client->displayName);
            auto alert = std::make_shared<UIAlertView>("温馨提示", message, nullptr, "确定");
            alert->show();
            return;
        }
    }

    SocialControllerService& service = SocialControllerService::defaultControllerService();
    // For this share the sheet becomes the service's UI delegate and receives the callbacks below.
    service.setSocialUIDelegate(self());
    // Only the sina share passes true as the last argument. An unknown name yields no platform,
    // and nothing happens.
    if (const auto platform = SocialPlatform::getSocialPlatformWithName(name))
        platform->shareClickHandler(this, service, name == "sina");
}

void XHCustomShareViewController::cancle() {
    const auto panel = alertView();
    const auto blur = blurBtn();
    // Runs in two phases: the animation slides the panel to the view's bottom edge and fades the
    // dimming to 0; then the completion hides the dimming, removes the view and frees the slot.
    // The completion holds the sheet strongly, so the sheet lives until the completion has run.
    UIView::animateWithDuration(
        kAnimationDuration,
        [&] {
            if (panel) {
                CGRect target = panel->frame();
                target.origin.y = view()->bounds().size.height;
                panel->setFrame(target);
            }
            if (blur)
                blur->setAlpha(0);
        },
        [sheet = self()](bool) {
            if (const auto dimming = sheet->blurBtn())
                dimming->setHidden(true);
            sheet->view()->removeFromSuperview();
            // A second close of the same sheet must not clear a newer one.
            if (sharedSheet() == sheet)
                sharedSheet().reset();
        });
}

void XHCustomShareViewController::didCloseUIViewController(int kind) {
    NSLog("didClose is " + std::to_string(kind));
}

void XHCustomShareViewController::didFinishGetUMSocialDataInViewController(
    const SocialResponse& response) {
    NSLog(response.description());
    // The first key of the response data is logged only on success, and only when the data are a
    // non-empty object.
    if (response.responseCode == kSocialResponseSuccess && response.data.is_object() &&
        !response.data.empty())
        NSLog("share to sns name is " + response.data.begin().key());
}

void XHCustomShareViewController::didFinishShareInShakeView(const SocialResponse& response) {
    NSLog("finish share with response is " + response.description());
}
