/*
 * Runs the statistics screen for one work. The top area holds the time controls, the statistic's
 * name and the view total, with the chart pager below them. The bottom area holds the explanation
 * text, and four tabs sit along the bottom edge. indexArr_ keeps the time codes of tabs 0 to 2,
 * shared by pointer with the pager, and currindex_ keeps the selected tab's tag. Tapping a tab
 * selects it and moves the pager, whose scroll report comes back through pageDidChange. Choosing a
 * time goes through timeChosen, which stores the code and reloads the pager.
 */
#include "statistics/XHInformationShowViewController.h"

#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/Extention.h"
#include "service/Format.h"
#include "service/XHBackItem.h"
#include "statistics/XHCustomSelectViewController.h"
#include "statistics/charts/ChartRules.h"

#include <array>
#include <cmath>

using namespace platform;

namespace {

const std::array<const char*, XHInformationShowViewController::kTabs> kTitles{
    "浏览量", "分享率", "传播热度", "传播层级"};

// Takes the visual format with no options and no metrics; every number is already written into the
// format string.
void constrain(UIView& holder, const std::string& visualFormat,
               const NSLayoutConstraint::Views& views) {
    holder.addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat(visualFormat, 0, {}, views));
}

// For example, 3 gives "3天前".
std::string daysAgo(long days) {
    return format("%d天前", static_cast<int>(days));
}

} // namespace

// The texts follow tab order, and setBtn picks one by tab index.
const std::vector<std::string>& XHInformationShowViewController::textArr() {
    if (textArr_.empty())
        textArr_ = {
            "\t浏览量:"
            "即作品访问量，用户每打开一次H5作品均会增加一个浏览量。曲线图显示所选时间段内H5作品浏览"
            "量的变化，直观地展示浏览量的波动情况。",
            "\t分享率:"
            "即分享次数除以浏览量，数值越大，受用户喜爱度越高。曲线图展示作品在所选时间段内的分享率"
            "，给出相对于所有作品分享率的分享星级，让您更直观和全面地看到作品的转发情况。",
            "\t本图可以展示出作品随小时或者天数变化的真实传播热度P的变化。传播热度去除了外界因素，"
            "揭示了本质的传播特征，展示作品真正传播迅速的时间点",
            "\t展示作品自传播源之后，传播区域内前三层的层级分布。例如第一层为通过传播源看到作品的指"
            "数，第二层为通过第一层的传播者看到作品的指数，以此类推。通过传播层级图，可以清晰地观察"
            "到作品的传播情况是裂变还是衰减。"};
    return textArr_;
}

// "8" is the week and "0" is today; any other code becomes a day count, so "5" gives "5天前".
std::string XHInformationShowViewController::dayText(const std::string& choice) {
    if (choice == "8")
        return "本周";
    if (choice == "0")
        return "今天";
    return daysAgo(chart::integerValue(choice));
}

std::shared_ptr<XHInformationShowViewController> XHInformationShowViewController::self() {
    return std::static_pointer_cast<XHInformationShowViewController>(shared_from_this());
}

void XHInformationShowViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The screen starts on tab 0, and the three time-coded pages start at today.
    currindex_ = kFirstTag;
    indexArr_ = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"0", "0", "0"});
    view()->setBackgroundColor(rgb(245, 247, 247));

    // The back item pops this screen through singleTap, and only when the screen it passes back is
    // this class.
    installBackItem(self(), [](UIViewController& screen) {
        if (auto* statistics = dynamic_cast<XHInformationShowViewController*>(&screen))
            statistics->singleTap();
    });
    if (const auto navigation = navigationController())
        navigation->navigationBar()->setBackgroundColor(UIColor::whiteColor());
    navigationItem()->setTitle(name_.value_or(""));

    // addMainScroller hands the pager indexArr_, so it must run after indexArr_ is made above.
    addMainScroller();
    addBtn();

    // The shared picker answers the screen that loaded last; it must not keep it alive.
    XHCustomSelectViewController::customShareView()->setReturnClickBtn(
        [weak = std::weak_ptr<XHInformationShowViewController>(self())](long index) {
            if (const auto screen = weak.lock())
                screen->timeChosen(index);
        });
}

void XHInformationShowViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (const auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void XHInformationShowViewController::addMainScroller() {
    const auto navigation = navigationController();
    const double statusBarHeight = UIApplication::sharedApplication().statusBarFrame().size.height;
    const double navigationBarHeight =
        navigation ? navigation->navigationBar()->bounds().size.height : 0;
    const auto main = view();
    const double viewHeight = h(main);
    // This is the height left for the two areas. With a 667-high view, a 44-high bar and a 20-high
    // status bar: 667 − 110 − 20 = 537, topHeight 383.57 and bottomHeight 230.14.
    const double contentHeight = viewHeight - 2.5 * navigationBarHeight - statusBarHeight;
    const double topHeight = 5 * contentHeight / 7;
    const double bottomHeight = 3 * contentHeight / 7;

    auto top = std::make_shared<UIView>();
    auto bottom = std::make_shared<UIView>();
    for (const auto& area : {top, bottom}) {
        area->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(area);
    }
    const NSLayoutConstraint::Views views{{"topview", top}, {"bootomview", bottom}};
    constrain(*main, "H:|[topview]|", views);
    constrain(*main, "H:|[bootomview]|", views);
    // The top area starts below the status and navigation bars, and the bottom area follows
    // straight under it.
    constrain(*main,
              format("V:|-%f-[topview(==%f)]", statusBarHeight + navigationBarHeight, topHeight),
              views);
    constrain(*main, format("V:[topview][bootomview(==%f)]", bottomHeight), views);

    addTopViewContent(topHeight, top);
    addBootomViewContent(bottomHeight, bottom);
}

void XHInformationShowViewController::addTopViewContent(double height,
                                                        const std::shared_ptr<UIView>& view) {
    const auto main = this->view();
    const double viewWidth = w(main);
    // One row is a sixteenth of the area, about 24 points for a 383.57-high area, and it sizes the
    // icon, the buttons and the labels.
    const double rowHeight = height / 16;
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double screenWidth = screen.size.width;
    const double screenHeight = screen.size.height;
    const UIFont font = UIFont::systemFontOfSize(14);
    const UIColor grey = rgb(152, 152, 152);
    const double chooseWidth = sizeWithFont("选择时间", font).width;
    const double glyphWidth = sizeWithFont("流", font).width;
    // The offsets are scaled from a 375 × 667 screen. On that screen left is 18.5 and top is 15.
    const double left = 18.5 / 375 * screenWidth;
    const double top = 15.0 / 667 * screenHeight;
    const auto screenSelf = self();

    auto icon = std::make_shared<UIImageView>(CGRectMake(left, top, rowHeight, rowHeight));
    icon->setImage(UIImage::imageNamed("time_icon"));
    view->addSubview(icon);
    image1_ = icon;

    auto choose =
        std::make_shared<UIButton>(CGRectMake(left + rowHeight + 5, top, chooseWidth, rowHeight));
    choose->setTitle("选择时间", UIControlStateNormal);
    choose->titleLabel()->setFont(font);
    choose->setTitleColor(grey, UIControlStateNormal);
    choose->addTarget(screenSelf, &XHInformationShowViewController::btnIlClick,
                      UIControlEventTouchUpInside);
    view->addSubview(choose);
    lable1_ = choose;

    // The arrow sits 5 points after the button's text and opens the picker just like the button
    // does.
    auto arrow = std::make_shared<UIButton>(
        CGRectMake(x(choose) + chooseWidth + 5, top + 1, rowHeight / 2, rowHeight - 3));
    arrow->setImage(UIImage::imageNamed("icom_il"), UIControlStateNormal);
    arrow->addTarget(screenSelf, &XHInformationShowViewController::btnIlClick,
                     UIControlEventTouchUpInside);
    view->addSubview(arrow);
    imageBtn2_ = arrow;

    // The label is three glyphs wide, enough for a day text such as "今天".
    auto dayLabel = std::make_shared<UILabel>(
        CGRectMake(x(arrow) + rowHeight / 2 + 5, top, 3 * glyphWidth, rowHeight));
    dayLabel->setText("今天");
    dayLabel->setFont(font);
    dayLabel->setTextColor(grey);
    view->addSubview(dayLabel);
    day_ = dayLabel;

    auto statisticIcon = std::make_shared<UIImageView>(CGRectMake(
        viewWidth - 20 - 5 * glyphWidth, 20.0 / 667 * screenHeight, 2 * glyphWidth, rowHeight / 2));
    statisticIcon->setImage(UIImage::imageNamed("icon_la"));
    view->addSubview(statisticIcon);
    image3_ = statisticIcon;

    auto statistic = std::make_shared<UILabel>(CGRectMake(viewWidth - 20 - 3 * glyphWidth,
                                                          20.0 / 667 * screenHeight - rowHeight / 3,
                                                          4 * glyphWidth, rowHeight));
    statistic->setText(kTitles[0]);
    statistic->setFont(font);
    statistic->setTextColor(grey);
    view->addSubview(statistic);
    lable3_ = statistic;

    // The total label ends 20 points before the right edge: it starts 9 glyphs from the edge and
    // is 8 glyphs wide.
    auto total = std::make_shared<UILabel>(CGRectMake(
        viewWidth - 9 * glyphWidth, 20.0 / 667 * screenHeight + 20, 8 * glyphWidth, rowHeight));
    // An absent count reads as the platform writes a missing object into a format.
    total->setText("总浏览量:" + viewcount_.value_or("(null)"));
    total->setFont(font);
    total->setTextColor(grey);
    total->setTextAlignment(NSTextAlignmentRight);
    view->addSubview(total);
    lable4_ = total;

    const auto navigation = navigationController();
    const double statusBarHeight = UIApplication::sharedApplication().statusBarFrame().size.height;
    const double navigationBarHeight =
        navigation ? navigation->navigationBar()->bounds().size.height : 0;
    // The pager is three quarters of the area high and starts a quarter of the way down, under the
    // time controls. Its item size equals its frame and line spacing is 0, so each page fills
    // exactly one paging width.
    const double pagerHeight = std::trunc(3 * height / 4);
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    layout->setMinimumLineSpacing(0);
    layout->setItemSize(CGSizeMake(viewWidth - 40, pagerHeight));

    auto pager = std::make_shared<XHChartCollectionViewController>(layout);
    pager->view()->setFrame(CGRectMake(20, statusBarHeight + navigationBarHeight + height / 4,
                                       viewWidth - 40, pagerHeight));
    pager->view()->setBackgroundColor(UIColor::clearColor());
    // The pager gets the same indexArr_ pointer, so it reads the codes that btnClick and
    // timeChosen change in place.
    pager->setNameID(nameID_);
    pager->setTimeArr(indexArr_);
    // The pager lives inside this screen; its block must not keep the screen.
    pager->setContenIndex(
        [weak = std::weak_ptr<XHInformationShowViewController>(screenSelf)](long page) {
            if (const auto owner = weak.lock())
                owner->pageDidChange(page);
        });
    // The pager becomes a child controller and its view is added to the screen's main view.
    addChildViewController(pager);
    main->addSubview(pager->view());
    collectView_ = pager;
}

void XHInformationShowViewController::addBootomViewContent(double height,
                                                           const std::shared_ptr<UIView>& view) {
    auto text = std::make_shared<UITextView>();
    text->setTextColor(rgb(150, 150, 150));
    text->setBackgroundColor(UIColor::clearColor());
    text->setFont(UIFont::systemFontOfSize(14));
    // The text starts with tab 0's explanation; setBtn changes it with the tab.
    text->setText(textArr()[0]);
    text->setEditable(false);
    text->setShowsVerticalScrollIndicator(false);
    text->setUserInteractionEnabled(false);
    text->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(text);
    textView_ = text;

    // Small screens and other devices have no room above the text.
    const bool roomy = UIDevice::currentDevice().model() == "iPhone" &&
                       UIScreen::mainScreen().bounds().size.height != 480;
    const NSLayoutConstraint::Views views{{"textView", text}};
    // On a roomy screen the text starts an eighth of the area down; on other screens it starts at
    // the top.
    constrain(*view, format("V:|-%f-[textView]|", roomy ? height / 8 : 0.0), views);
    constrain(*view, "H:|-20-[textView]-20-|", views);
}

void XHInformationShowViewController::addBtn() {
    const auto main = view();
    const auto navigation = navigationController();
    const double viewWidth = w(main);
    const double navigationBarHeight =
        navigation ? navigation->navigationBar()->bounds().size.height : 0;
    // Each tab is a quarter of the width and 9/8 of the bar's height. With a 375 width and a 44
    // bar, that is 93.75 × 49.5.
    const double width = viewWidth / 4;
    const double height = 9 * navigationBarHeight / 8;
    const auto screenSelf = self();

    NSLayoutConstraint::Views views;
    for (int i = 0; i < kTabs; ++i) {
        auto tab = std::make_shared<UIButton>();
        tab->setTitle(kTitles[static_cast<std::size_t>(i)], UIControlStateNormal);
        tab->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        tab->setTitleColor(rgb(61, 61, 61), UIControlStateNormal);
        tab->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
        tab->setBackgroundImage(UIImage::imageNamed("tab_bg"), UIControlStateNormal);
        tab->setBackgroundImage(UIImage::imageNamed("tab__hore_bg"), UIControlStateSelected);
        // setBtn finds the tabs by these tags, and btnClick turns a tag back into an index.
        tab->setTag(kFirstTag + i);
        tab->addTarget(screenSelf, &XHInformationShowViewController::btnClick,
                       UIControlEventTouchUpInside);
        tab->setSelected(i == 0);
        tab->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(tab);
        views[format("btn_%d", i)] = tab;
    }
    // btn_0 is pinned to the left edge, and btn_1 and btn_2 each follow their predecessor. btn_3
    // is pinned to the right edge, and four quarter widths fill the row.
    constrain(*main, format("H:|[btn_%d(==%f)]", 0, width), views);
    for (int i = 1; i < kTabs - 1; ++i)
        constrain(*main, format("H:[btn_%d][btn_%d(==%f)]", i - 1, i, width), views);
    constrain(*main, format("H:[btn_%d(==%f)]|", kTabs - 1, width), views);
    // Every tab sits on the bottom edge of the view.
    for (int i = 0; i < kTabs; ++i)
        constrain(*main, format("V:[btn_%d(==%f)]|", i, height), views);
}

void XHInformationShowViewController::singleTap() {
    popScreenAnimated(*this);
}

void XHInformationShowViewController::setBtn(std::int32_t index) {
    // An index outside the four tabs changes nothing.
    if (index < 0 || index >= kTabs)
        return;
    const auto main = view();
    for (int i = 0; i < kTabs; ++i)
        if (const auto tab = std::dynamic_pointer_cast<UIButton>(main->viewWithTag(kFirstTag + i)))
            tab->setSelected(i == index);
    // The explanation text and the statistic name follow the tab index.
    if (const auto text = textView())
        text->setText(textArr()[static_cast<std::size_t>(index)]);
    if (const auto statistic = lable3())
        statistic->setText(kTitles[static_cast<std::size_t>(index)]);
    // The spread levels cover the work's whole life: no time to choose.
    const bool hideTime = index == kLevelTab;
    const std::array<std::shared_ptr<UIView>, 4> timeControls{image1(), lable1(), imageBtn2(),
                                                              day()};
    for (const auto& control : timeControls)
        if (control)
            control->setHidden(hideTime);
}

void XHInformationShowViewController::btnClick(UIButton* sender) {
    if (!sender)
        return;
    // A tag that is not one of the four tabs is ignored.
    const long index = sender->tag() - kFirstTag;
    if (index < 0 || index >= kTabs)
        return;
    setBtn(static_cast<std::int32_t>(index));
    const auto pager = collectView();
    // Only when moving to a different timed tab does the day label show that tab's stored choice.
    // On the level tab the controls are hidden.
    if (index != currindex_ - kFirstTag && index < kLevelTab) {
        if (const auto label = day())
            label->setText(dayText((*indexArr_)[static_cast<std::size_t>(index)]));
        if (pager)
            pager->setTimeArr(indexArr_);
    }
    // The pager jump below reports its page through scrollViewDidScroll and pageDidChange, which
    // set currindex_ and the tabs to the same page again.
    currindex_ = kFirstTag + static_cast<std::int32_t>(index);
    if (pager)
        pager->setContentOffsex(index);
}

void XHInformationShowViewController::pageDidChange(long page) {
    // Only a program can move the pager before its first page; such a page is no tab.
    if (page < 0 || page >= kTabs)
        return;
    currindex_ = kFirstTag + static_cast<std::int32_t>(page);
    if (const auto label = day())
        label->setText(page == kLevelTab ? "今天"
                                         : dayText((*indexArr_)[static_cast<std::size_t>(page)]));
    setBtn(static_cast<std::int32_t>(page));
}

// Unlike the pager's own rounding, this truncates: an offset of 450 on a 300 width is page 1. With
// no pager, or a zero width, the page is 0.
long XHInformationShowViewController::pagerPage() const {
    const auto pager = collectView();
    const auto pages = pager ? pager->collectionView() : nullptr;
    if (!pages || pages->bounds().size.width == 0)
        return 0;
    return static_cast<long>(pages->contentOffset().x / pages->bounds().size.width);
}

// The picker's eighth button reads the week only when page 0 is in view.
void XHInformationShowViewController::btnIlClick() {
    XHCustomSelectViewController::showWithPage(
        static_cast<std::int32_t>(pagerPage() % XHChartCollectionViewController::kPages));
}

// Buttons 0 to 6 store the day count as text for the current tab if it is tab 0, 1 or 2. Button 7
// means the week, stored as "8", but only on page 0; anywhere else it only closes the sheet. For
// example, on tab 1, button 3 sets indexArr_[1] to "3" and the label to "3天前". The reload then
// refreshes page 1 with time 3.
void XHInformationShowViewController::timeChosen(long index) {
    const long cur = currindex_ - kFirstTag;
    const bool timed = cur >= 0 && cur < kLevelTab;
    const auto pager = collectView();
    if (index >= 0 && index <= 6) {
        if (timed)
            (*indexArr_)[static_cast<std::size_t>(cur)] = std::to_string(index);
        if (const auto label = day())
            label->setText(index == 0 ? "今天" : daysAgo(index));
    } else if (index == 7 && pagerPage() % XHChartCollectionViewController::kPages == 0) {
        // The eighth button read "本 周" only on the reading-quantity page.
        if (const auto label = day())
            label->setText("本周");
        if (timed)
            (*indexArr_)[static_cast<std::size_t>(cur)] = "8";
    } else {
        // Any other index (cancel, or one out of range) changes nothing and does not reload.
        return;
    }
    // Reloading hands out the visible pages again, so each one asks anew with the updated codes.
    if (pager) {
        pager->setTimeArr(indexArr_);
        if (const auto pages = pager->collectionView())
            pages->reloadData();
    }
}
