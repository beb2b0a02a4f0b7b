#pragma once

#include "platform/components/SocialUIDelegate.h"
#include "platform/graphics/CGRect.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/controls/UIButton.h"

#include <memory>
#include <optional>
#include <string>

// The share panel: a bottom sheet laid straight onto the application's last window, with
// one icon per share target whose client is installed and a cancel button. It exists only
// while it is open: opening makes it, the end of the close animation releases it. While a
// share runs it is the social client's UI delegate, held weakly there.
class XHCustomShareViewController : public platform::UIViewController,
                                    public platform::SocialUIDelegate {
public:
    // The share content of one work, in the order the panel reads it; an entry without a
    // value leaves its field of the share data unset.
    struct ShareContent {
        std::optional<std::string> title;
        std::optional<std::string> text;
        std::optional<std::string> url;
        std::shared_ptr<platform::UIImage> image;
    };

    static constexpr double kPanelHeight = 225;
    static constexpr double kIconSide = 45;
    static constexpr double kAnimationDuration = 0.5;
    static constexpr long kCancelTag = 5;

    // Opens the sheet with this content; does nothing while a sheet is open or closing, or
    // when there is no window to lay it on.
    static void customShareViewWithArr(ShareContent arr);
    // The sheet that is open or closing; null while closed.
    static std::shared_ptr<XHCustomShareViewController> shared();
    // Left edge of icon `index` of `count` on a sheet `width` wide: 45 points in from each
    // side, the rest shared out between the icons.
    static double iconX(double width, int count, int index);

    // Builds the dimming button, the panel below the bottom edge, the targets and the
    // cancel button.
    void viewDidLoad() override;

    // Targets (tags 0 to 4) share; the cancel button (tag 5) closes.
    void btnClick(platform::UIButton* sender);
    // Platform number 11 sina, 20 qq, 10 qzone, 15 wxsession, 16 wxtimeline.
    void share(int platformType);
    void cancle();
    void addBlurBtn(const platform::CGRect& rect);
    void addCancleBtn(double inset);

    // Only logged.
    void didCloseUIViewController(int kind) override;
    void
    didFinishGetUMSocialDataInViewController(const platform::SocialResponse& response) override;
    void didFinishShareInShakeView(const platform::SocialResponse& response) override;

    std::shared_ptr<platform::UIButton> blurBtn() const { return blurBtn_.lock(); }
    void setBlurBtn(const std::shared_ptr<platform::UIButton>& v) { blurBtn_ = v; }
    std::shared_ptr<platform::UIView> alertView() const { return alertView_.lock(); }
    void setAlertView(const std::shared_ptr<platform::UIView>& v) { alertView_ = v; }
    const ShareContent& arr() const { return arr_; }
    void setArr(ShareContent v) { arr_ = std::move(v); }

private:
    std::shared_ptr<XHCustomShareViewController> self();

    std::weak_ptr<platform::UIButton> blurBtn_;
    std::weak_ptr<platform::UIView> alertView_;
    ShareContent arr_;
};
