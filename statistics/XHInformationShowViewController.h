#pragma once

#include "platform/ui/UIViewController.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIImageView.h"
#include "platform/ui/controls/UILabel.h"
#include "platform/ui/controls/UITextView.h"
#include "statistics/XHChartCollectionViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The statistics of one work: the time controls, the shown statistic's name and the
// work's total views over a pager of four chart pages, an explanation of the statistic
// below, and one tab per statistic along the bottom edge. The screen keeps the time
// choice of the first three tabs; the pager's pages request with it.
//
// The works grid makes it, sets the four texts of the work and pushes it.
class XHInformationShowViewController : public platform::UIViewController {
public:
    using Text = std::optional<std::string>;

    static constexpr std::int32_t kFirstTag = 100;
    static constexpr int kTabs = 4;
    // The tab whose page ignores the time choice.
    static constexpr int kLevelTab = 3;

    const Text& nameID() const { return nameID_; }
    void setNameID(Text nameID) { nameID_ = std::move(nameID); }
    // Kept with the screen; nothing shows it.
    const Text& createtime() const { return createtime_; }
    void setCreatetime(Text createtime) { createtime_ = std::move(createtime); }
    // The navigation title.
    const Text& name() const { return name_; }
    void setName(Text name) { name_ = std::move(name); }
    // Shown after "总浏览量:".
    const Text& viewcount() const { return viewcount_; }
    void setViewcount(Text viewcount) { viewcount_ = std::move(viewcount); }

    // Tag of the current tab, 100 to 103.
    std::int32_t currindex() const { return currindex_; }
    // The time choices of tabs 0 to 2: "0" today, "1".."6" days ago, "8" the week. The
    // pager's timeArr is this same list.
    const XHChartCollectionViewController::TimeCodes& indexArr() const { return indexArr_; }
    // The explanation of each tab.
    const std::vector<std::string>& textArr();

    std::shared_ptr<platform::UITextView> textView() const { return textView_.lock(); }
    std::shared_ptr<platform::UILabel> day() const { return day_.lock(); }
    std::shared_ptr<XHChartCollectionViewController> collectView() const {
        return collectView_.lock();
    }
    std::shared_ptr<platform::UIImageView> image1() const { return image1_.lock(); }
    std::shared_ptr<platform::UIButton> lable1() const { return lable1_.lock(); }
    std::shared_ptr<platform::UIButton> imageBtn2() const { return imageBtn2_.lock(); }
    std::shared_ptr<platform::UIImageView> image3() const { return image3_.lock(); }
    std::shared_ptr<platform::UILabel> lable3() const { return lable3_.lock(); }
    std::shared_ptr<platform::UILabel> lable4() const { return lable4_.lock(); }

    void viewDidLoad() override;
    // Shows the navigation bar again, without animation.
    void viewWillAppear(bool animated) override;

    // Back item: pops the screen, animated.
    void singleTap();
    // A tab button: shows its tab and moves the pager to its page.
    void btnClick(platform::UIButton* sender);
    // The choose-time and arrow buttons: opens the picker for the page in view.
    void btnIlClick();
    // Shows tab `index` (0..3) as the current one: selection, name, explanation, time controls.
    void setBtn(std::int32_t index);

    // The day label of a stored time choice: "本周", "今天" or "%d天前".
    static std::string dayText(const std::string& choice);

private:
    void addMainScroller();
    void addTopViewContent(double height, const std::shared_ptr<platform::UIView>& view);
    void addBootomViewContent(double height, const std::shared_ptr<platform::UIView>& view);
    void addBtn();
    // The pager reported page p.
    void pageDidChange(long page);
    // The picker reported button k.
    void timeChosen(long index);
    // The pager's offset in whole pages, cut, not rounded; 0 while it has no width.
    long pagerPage() const;
    std::shared_ptr<XHInformationShowViewController> self();

    std::int32_t currindex_ = kFirstTag;
    XHChartCollectionViewController::TimeCodes indexArr_;
    Text nameID_;
    Text createtime_;
    Text name_;
    Text viewcount_;
    std::weak_ptr<platform::UITextView> textView_;
    std::vector<std::string> textArr_;
    std::weak_ptr<platform::UILabel> day_;
    std::weak_ptr<XHChartCollectionViewController> collectView_;
    std::weak_ptr<platform::UIImageView> image1_;
    std::weak_ptr<platform::UIButton> lable1_;
    std::weak_ptr<platform::UIButton> imageBtn2_;
    std::weak_ptr<platform::UIImageView> image3_;
    std::weak_ptr<platform::UILabel> lable3_;
    std::weak_ptr<platform::UILabel> lable4_;
};
