/*
 * Runs the single time picker sheet for the whole app. customShareView makes it once and parks its
 * view just below the last window's visible area. showWithPage stretches the view over the window,
 * shows the dimming button and animates the panel up. A tapped button passes its tag through
 * returnClickBtn_, and then cancle animates the panel down and the dimming out. When that
 * animation ends, cancle moves the whole view back below the window. showWithPage does nothing
 * until customShareView has run once.
 */
#include "statistics/XHCustomSelectViewController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "service/Extention.h"

#include <array>

using namespace platform;

namespace {

// The instance lives in a function-local static: empty until the first customShareView, then kept
// for the rest of the run.
std::shared_ptr<XHCustomSelectViewController>& sharedPicker() {
    static std::shared_ptr<XHCustomSelectViewController> picker;
    return picker;
}

// The topmost window is the last one in the application's list; with no windows the result is
// null.
std::shared_ptr<UIWindow> lastWindow() {
    const auto windows = UIApplication::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.back();
}

const char* const kWeek = "本 周";
const char* const kCancel = "取 消";

} // namespace

std::shared_ptr<XHCustomSelectViewController> XHCustomSelectViewController::customShareView() {
    auto& picker = sharedPicker();
    if (picker)
        return picker;
    picker = std::make_shared<XHCustomSelectViewController>();
    const auto view = picker->view();
    if (const auto window = lastWindow()) {
        const CGRect bounds = window->bounds();
        // y equals the window's height, so the view starts just out of sight below the window's
        // bottom edge.
        view->setFrame(
            CGRectMake(bounds.origin.x, bounds.size.height, bounds.size.width, bounds.size.height));
        window->addSubview(view);
    } else {
        // With no window the view gets a zero frame and is not added anywhere, so showWithPage
        // later returns early for lack of a window.
        view->setFrame(CGRectZero);
    }
    return picker;
}

void XHCustomSelectViewController::showWithPage(std::int32_t page) {
    const auto& picker = sharedPicker();
    if (!picker)
        return;
    if (const auto button = picker->btn())
        button->setTitle(page == 0 ? kWeek : kCancel, UIControlStateNormal);
    const auto window = lastWindow();
    if (!window)
        return;
    const CGRect bounds = window->bounds();
    picker->view()->setFrame(bounds);
    const auto blur = picker->blurBtn();
    const auto panel = picker->alertView();
    const CGRect target =
        CGRectMake(bounds.origin.x, bounds.size.height - h(panel), bounds.size.width, h(panel));
    if (blur)
        blur->setHidden(false);
    UIView::animateWithDuration(kSlideSeconds, [blur, panel, target] {
        if (blur)
            blur->setAlpha(0.5);
        if (panel)
            panel->setFrame(target);
    });
}

// Four columns and two rows. gap = (width − 270) / 3, so a width of 375 gives 35. x = 45 + column
// × 80, which gives 45, 125, 205 and 285 and leaves a 45 margin on the right. y = 27.5 + row × 80,
// so the second row ends at 152.5, inside the 180-point panel.
CGRect XHCustomSelectViewController::buttonFrame(int index, double width) {
    const double gap = (width - 6 * kButtonSide) / 3;
    const int row = index / 4;
    const int column = index % 4;
    return CGRectMake(kButtonSide + column * (kButtonSide + gap),
                      (2 * kButtonSide - gap) / 2 + row * (kButtonSide + gap), kButtonSide,
                      kButtonSide);
}

void XHCustomSelectViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    const CGRect bounds = view()->bounds();
    addBlurBtn(bounds);

    // The panel is built below the view's bottom edge, so it stays hidden until showWithPage moves
    // it up.
    auto panel = std::make_shared<UIView>(
        CGRectMake(bounds.origin.x, bounds.size.height, bounds.size.width, kPanelHeight));
    panel->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(panel);
    alertView_ = panel;

    static const std::array<const char*, kButtons> titles{"今 天", "1天前", "2天前", "3天前",
                                                          "4天前", "5天前", "6天前", kWeek};
    // shared_from_this needs the controller to be owned by a shared_ptr, as customShareView makes
    // it.
    const auto self = std::static_pointer_cast<XHCustomSelectViewController>(shared_from_this());
    for (int i = 0; i < kButtons; ++i) {
        auto button = std::make_shared<UIButton>(buttonFrame(i, bounds.size.width));
        button->setTitle(titles[static_cast<std::size_t>(i)], UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        button->setBackgroundColor(UIColor::grayColor());
        // The tag is the index that btnClick reports, 0 to 7.
        button->setTag(i);
        button->addTarget(self, &XHCustomSelectViewController::btnClick,
                          UIControlEventTouchUpInside);
        panel->addSubview(button);
        // Only the last button is kept, so showWithPage can retitle it.
        if (i == kButtons - 1)
            btn_ = button;
    }
}

void XHCustomSelectViewController::addBlurBtn(const CGRect& rect) {
    auto blur = std::make_shared<UIButton>(rect);
    blur->setBackgroundColor(UIColor::blackColor());
    blur->setAlpha(0);
    blur->setHidden(true);
    // The dimming button covers the whole view, so a tap anywhere outside the panel closes the
    // sheet.
    blur->addTarget(std::static_pointer_cast<XHCustomSelectViewController>(shared_from_this()),
                    &XHCustomSelectViewController::cancle, UIControlEventTouchUpInside);
    view()->addSubview(blur);
    blurBtn_ = blur;
}

void XHCustomSelectViewController::btnClick(UIButton* sender) {
    if (sender && returnClickBtn_)
        returnClickBtn_(sender->tag());
    // The sheet closes after every tap, whether or not a callback is set.
    cancle();
}

void XHCustomSelectViewController::cancle() {
    const auto sheet = view();
    const auto panel = alertView();
    const auto blur = blurBtn();
    // The panel goes back to y = view height, just below the bottom, and keeps its x and size.
    CGRect panelTarget = panel ? panel->frame() : CGRectZero;
    panelTarget.origin.y = sheet->bounds().size.height;
    CGRect sheetTarget = sheet->frame();
    // The whole view moves down by its own height once the animation ends, so it stays in the
    // window but out of sight.
    sheetTarget.origin.y = h(sheet);
    UIView::animateWithDuration(
        kSlideSeconds,
        [panel, blur, panelTarget] {
            if (panel)
                panel->setFrame(panelTarget);
            if (blur)
                blur->setAlpha(0);
        },
        [weak = std::weak_ptr<UIView>(sheet), blur, sheetTarget](bool) {
            if (blur)
                blur->setHidden(true);
            if (const auto view = weak.lock())
                view->setFrame(sheetTarget);
        });
}
