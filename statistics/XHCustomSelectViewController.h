#pragma once

#include "platform/ui/UIViewController.h"
#include "platform/ui/controls/UIButton.h"

#include <cstdint>
#include <functional>
#include <memory>

// The time-range picker: a bottom sheet of eight buttons (today, 1 to 6 days ago, and
// the week or cancel) over a dimmed window. One instance serves the whole run; its view
// stays in the window it was first made for, below the visible area, until shown. It
// only reports the index of the tapped button; its user decides what that means.
class XHCustomSelectViewController : public platform::UIViewController {
public:
    static constexpr int kButtons = 8;
    static constexpr double kPanelHeight = 180;
    static constexpr double kButtonSide = 45;
    static constexpr double kSlideSeconds = 0.5;

    using ReturnClickBtn = std::function<void(long index)>;

    // The shared instance, made and placed in the last window on first use.
    static std::shared_ptr<XHCustomSelectViewController> customShareView();
    // Slides the sheet in with the eighth button titled for the pager's page; nothing
    // before the first customShareView.
    static void showWithPage(std::int32_t page);

    // Where button `index` (0..7) lies in the panel of a sheet `width` wide.
    static platform::CGRect buttonFrame(int index, double width);

    const ReturnClickBtn& returnClickBtn() const { return returnClickBtn_; }
    void setReturnClickBtn(ReturnClickBtn block) { returnClickBtn_ = std::move(block); }
    std::shared_ptr<platform::UIButton> blurBtn() const { return blurBtn_.lock(); }
    std::shared_ptr<platform::UIView> alertView() const { return alertView_.lock(); }
    std::shared_ptr<platform::UIButton> btn() const { return btn_.lock(); }

    void viewDidLoad() override;
    // Reports the button's index, then closes the sheet.
    void btnClick(platform::UIButton* sender);
    // Slides the sheet out; its view stays in the window, out of sight.
    void cancle();
    void addBlurBtn(const platform::CGRect& rect);

private:
    ReturnClickBtn returnClickBtn_;
    std::weak_ptr<platform::UIButton> blurBtn_;
    std::weak_ptr<platform::UIView> alertView_;
    std::weak_ptr<platform::UIButton> btn_;
};
