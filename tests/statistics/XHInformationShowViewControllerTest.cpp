/*
 * Drives the statistics screen for one work the way a user would and checks what it shows and what
 * it asks the statistics service for. The screen has four tabs, tagged 100 to 103, and each tab is
 * paired with a pager page, a title, an explanation text and a request path. The screen and its
 * pager share one `indexArr` that keeps the day chosen for each of the first three tabs. A chosen
 * day is read back when the user returns to that tab, whether by tapping the tab or by swiping the
 * pager. The time picker is a single shared object that stays in the window after a screen is
 * popped. Each test pushes a fresh screen, waits on the run loop, then compares labels, frames,
 * offsets and the recorded requests.
 */
#include "StatisticsScreenFixture.h"

#include "devservice/Fields.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/controls/UIButton.h"
#include "statistics/XHInformationShowViewController.h"

#include <algorithm>
#include <optional>
#include <string>

using namespace platform;
using devservice::fieldValue;

namespace {

// Both arrays are indexed by tab: tab i shows kTitles[i] as its heading, and its data request goes
// to kPaths[i].
const char* const kTitles[] = {"浏览量", "分享率", "传播热度", "传播层级"};
const char* const kPaths[] = {"/analysis/app/appId", "/analysis/share/appId",
                              "/analysis/stat/appId", "/analysis/level/appId"};
// This is the pager's page width. Tab t is expected to scroll the pager to an x offset of kPage ×
// t, so tab 3 lands at 1005.
constexpr double kPage = 335;

class XHInformationShowViewControllerTest : public StatisticsScreenFixture {
protected:
    // The screen as the works grid opens it.
    std::shared_ptr<XHInformationShowViewController>
    push(std::optional<std::string> viewcount = "128") {
        auto screen = std::make_shared<XHInformationShowViewController>();
        // The work's fields are set before the push, so the first layout and the first request
        // already see them.
        screen->setNameID(std::string(kWork));
        screen->setCreatetime(std::string("2024-05-01 10:20"));
        screen->setName(std::string("春日邀请函"));
        screen->setViewcount(std::move(viewcount));
        // The push is not animated. The half second after it lets layout and the first statistics
        // request run before the test looks.
        stack_->pushViewController(screen, false);
        advance(0.5);
        return screen;
    }

    static std::shared_ptr<UIButton> tab(XHInformationShowViewController& screen, int i) {
        // Tab i is the view tagged 100 + i, the same numbering `currindex` uses, so tab 2 is tag
        // 102. The result is null when that view is not a UIButton.
        return std::dynamic_pointer_cast<UIButton>(screen.view()->viewWithTag(100 + i));
    }
    static UICollectionView& pages(XHInformationShowViewController& screen) {
        return *screen.collectView()->collectionView();
    }
    static std::vector<std::shared_ptr<UIView>> timeControls(XHInformationShowViewController& s) {
        // These four views show and open the time choice. The tab tests expect all of them hidden
        // on tab 3 only.
        return {s.image1(), s.lable1(), s.imageBtn2(), s.day()};
    }

    // Opens the picker with the choose-time button and taps button `index`.
    void choose(XHInformationShowViewController& screen, std::size_t index) {
        // Tapping lable1 opens the picker, and the 0.6 s waits cover the sheet sliding in and out.
        // Picking subview n gives an "n days back" choice: choose(screen, 4) leads to "4天前".
        tap(*screen.lable1());
        advance(0.6);
        tap(*picker_->alertView()->subviews().at(index));
        advance(0.6);
    }
    // One page on: -1 towards the end, +1 back.
    void swipe(XHInformationShowViewController& screen, int direction) {
        // A 200-point drag from the pager's centre. A negative direction pulls the content left,
        // which moves to the next page.
        drag(*screen.collectView()->view(), 200.0 * direction, 0);
        advance(0.5);
    }

    devservice::RecordedRequest lastRequest() {
        const auto all = statisticsRequests();
        // An empty request is returned when nothing was recorded, so a check fails on its fields
        // instead of calling back() on an empty vector.
        return all.empty() ? devservice::RecordedRequest{} : all.back();
    }
};

TEST_F(XHInformationShowViewControllerTest, ANewScreenShowsTodaysReadingQuantity) {
    // Hiding the bar first shows that the screen makes it visible again when it appears.
    stack_->setNavigationBarHidden(true, false);
    auto screen = push();
    EXPECT_FALSE(stack_->isNavigationBarHidden());
    EXPECT_EQ(screen->navigationItem()->title(), "春日邀请函");
    EXPECT_EQ(stack_->navigationBar()->backgroundColor(), UIColor::whiteColor());
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(screen->createtime(), "2024-05-01 10:20");

    EXPECT_EQ(screen->currindex(), 100);
    EXPECT_EQ(*screen->indexArr(), (std::vector<std::string>{"0", "0", "0"}));
    // The two shared pointers are compared, not the lists, so a day stored by one side is seen by
    // the other.
    EXPECT_EQ(screen->collectView()->timeArr(), screen->indexArr()); // one list, shared
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tab(*screen, i)->isSelected(), i == 0) << i;
    EXPECT_EQ(screen->day()->text(), "今天");
    EXPECT_EQ(screen->lable3()->text(), "浏览量");
    EXPECT_EQ(screen->lable4()->text(), "总浏览量:128");
    EXPECT_EQ(screen->lable4()->textAlignment(), NSTextAlignmentRight);
    EXPECT_EQ(screen->textView()->text(), screen->textArr()[0]);
    for (const auto& control : timeControls(*screen))
        EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(pages(*screen).contentOffset(), CGPointMake(0, 0));
    EXPECT_TRUE(findViewByText("选择时间"));

    // settle() lets any late request arrive before the count is checked. Exactly one request means
    // only the first tab's statistic is asked for on opening.
    waitForRequests(1);
    settle();
    ASSERT_EQ(statisticsRequests().size(), 1u);
    EXPECT_EQ(lastRequest().path, kPaths[0]);
    EXPECT_EQ(fieldValue(lastRequest().query, "publishTime"), publishTime(0));
}

TEST_F(XHInformationShowViewControllerTest, TheTotalViewsReadAsTheWorkCardShowsThem) {
    // Each case is the viewcount handed to the screen and the label text expected from it. An
    // absent value prints as "(null)", and an empty one leaves nothing after the colon.
    const struct {
        std::optional<std::string> viewcount;
        const char* shown;
    } cases[] = {
        {std::nullopt, "总浏览量:(null)"},
        {"", "总浏览量:"},
        {"0", "总浏览量:0"},
        {"9021", "总浏览量:9021"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto screen = push(c.viewcount);
        EXPECT_EQ(screen->lable4()->text(), c.shown);
        // Each case pops its screen so that the next push starts from the same one-screen stack.
        stack_->popViewControllerAnimated(false);
    }
}

TEST_F(XHInformationShowViewControllerTest, TheExplanationsBeginWithATabAndEndAsWritten) {
    auto screen = push();
    const auto& texts = screen->textArr();
    ASSERT_EQ(texts.size(), 4u);
    const char* begins[] = {"\t浏览量:即作品访问量，", "\t分享率:即分享次数除以浏览量，",
                            "\t本图可以展示出作品", "\t展示作品自传播源之后，"};
    const char* ends[] = {"直观地展示浏览量的波动情况。", "让您更直观和全面地看到作品的转发情况。",
                          "展示作品真正传播迅速的时间点",
                          "可以清晰地观察到作品的传播情况是裂变还是衰减。"};
    for (std::size_t i = 0; i < 4; ++i) {
        // rfind with position 0 matches only at the start, so this is a starts-with check.
        EXPECT_EQ(texts[i].rfind(begins[i], 0), 0u) << i;
        EXPECT_TRUE(texts[i].ends_with(ends[i])) << i;
    }
}

TEST_F(XHInformationShowViewControllerTest, AreasPagerAndTabsTakeTheirShareOfThePhone) {
    auto screen = push();
    screen->view()->layoutIfNeeded();
    const auto main = screen->view()->subviews();
    ASSERT_GE(main.size(), 7u);
    const CGRect top = main[0]->frame();
    // main[0] and main[1] are the upper and lower areas. The lower area is placed directly below
    // the upper one.
    const CGRect bottom = main[1]->frame();
    // S = 20, N = 44, A = 537.
    EXPECT_TRUE(near(top.origin.y, 64) && near(top.size.height, 383.57) &&
                near(top.size.width, 375))
        << top.origin.y << " " << top.size.height;
    EXPECT_TRUE(near(bottom.origin.y, 447.57) && near(bottom.size.height, 230.14))
        << bottom.origin.y << " " << bottom.size.height;
    EXPECT_TRUE(near(CGRectGetMaxY(bottom), 677.71));

    const CGRect pager = screen->collectView()->view()->frame();
    EXPECT_TRUE(near(pager.origin.x, 20) && near(pager.origin.y, 159.89) &&
                near(pager.size.width, 335) && pager.size.height == 287)
        << pager.origin.y << " " << pager.size.height;
    // The pager is the third subview, added after both areas, so it is drawn over them.
    EXPECT_EQ(screen->view()->subviews().at(2), screen->collectView()->view()); // over the areas

    for (int i = 0; i < 4; ++i) {
        const CGRect f = tab(*screen, i)->frame();
        // The four tabs split the 375-point width into 93.75-point columns along a 49.5-point
        // strip at the bottom of the 667-point screen.
        EXPECT_TRUE(near(f.origin.x, 93.75 * i) && near(f.origin.y, 667 - 49.5) &&
                    near(f.size.width, 93.75) && near(f.size.height, 49.5))
            << i;
    }

    // image1 is expected to be as wide as one sixteenth of the top area's height.
    const double u = 383.571428 / 16;
    EXPECT_TRUE(near(screen->image1()->frame().origin.x, 18.5) &&
                near(screen->image1()->frame().size.width, u));
    const CGRect text = screen->textView()->frame();
    // The text's top, 28.77, is one eighth of the bottom area's height of 230.14. Its bottom
    // equals that height, so the text runs to the end of the area.
    EXPECT_TRUE(near(text.origin.x, 20) && near(text.size.width, 335) &&
                near(text.origin.y, 28.77) && near(CGRectGetMaxY(text), 230.14))
        << text.origin.y;
}

TEST_F(XHInformationShowViewControllerTest, TheExplanationStartsAtTheTopOnlyOffOrdinaryPhones) {
    struct Case {
        const char* model;
        double screenHeight;
        double textTop;
    } cases[] = {{"iPhone", 667, 28.77}, {"iPad", 667, 0}, {"iPhone", 480, 0}};
    for (const auto& c : cases) {
        settings().changePlatform([&c](auto& s) {
            s.deviceModel = c.model;
            s.screenHeight = c.screenHeight;
        });
        auto screen = push();
        screen->view()->layoutIfNeeded();
        EXPECT_TRUE(near(screen->textView()->frame().origin.y, c.textTop))
            << c.model << " " << c.screenHeight << ": " << screen->textView()->frame().origin.y;
        stack_->popViewControllerAnimated(false);
        advance(0.5);
    }
}

TEST_F(XHInformationShowViewControllerTest, ATabShowsItsStatisticAndMovesThePager) {
    auto screen = push();
    waitForRequests(1);
    std::size_t asked = 1;
    // The sequence also goes back to tab 0 and jumps from the first page to the last. Each tap
    // must add exactly one request, which is why `asked` goes up by one per step.
    for (int t : {1, 2, 3, 0, 3}) {
        tap(*tab(*screen, t));
        advance(0.5);
        EXPECT_EQ(screen->currindex(), 100 + t);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tab(*screen, i)->isSelected(), i == t) << t << " " << i;
        EXPECT_EQ(screen->lable3()->text(), kTitles[t]);
        EXPECT_EQ(screen->textView()->text(), screen->textArr()[static_cast<std::size_t>(t)]);
        EXPECT_EQ(screen->day()->text(), "今天");
        for (const auto& control : timeControls(*screen))
            EXPECT_EQ(control->isHidden(), t == 3) << t;
        for (const auto& stays : std::vector<std::shared_ptr<UIView>>{
                 screen->image3(), screen->lable3(), screen->lable4()})
            EXPECT_FALSE(stays->isHidden()) << t;
        EXPECT_EQ(pages(*screen).contentOffset(), CGPointMake(kPage * t, 0));
        waitForRequests(++asked);
        EXPECT_EQ(lastRequest().path, kPaths[t]) << t;
    }
}

TEST_F(XHInformationShowViewControllerTest, TappingTheCurrentTabChangesNothing) {
    auto screen = push();
    tap(*tab(*screen, 1));
    // The three requests expected next are the opening, tab 1 and the chosen day.
    choose(*screen, 4);
    ASSERT_EQ(screen->day()->text(), "4天前");
    waitForRequests(3);
    settle();
    const auto asked = statisticsRequests().size();

    // Tapping the tab that is already current must keep the chosen day, the offset and the request
    // count as they were.
    tap(*tab(*screen, 1));
    advance(0.5);
    settle();
    EXPECT_EQ(screen->day()->text(), "4天前");
    EXPECT_EQ(screen->currindex(), 101);
    EXPECT_TRUE(tab(*screen, 1)->isSelected());
    EXPECT_EQ(pages(*screen).contentOffset(), CGPointMake(kPage, 0));
    EXPECT_EQ(statisticsRequests().size(), asked);
}

TEST_F(XHInformationShowViewControllerTest, ADayChosenOnTabOneStaysWithTabOne) {
    auto screen = push();
    tap(*tab(*screen, 1));
    waitForRequests(2);
    choose(*screen, 3);
    EXPECT_EQ(screen->day()->text(), "3天前");
    // indexArr holds one entry for each of tabs 0 to 2. Tab 1's slot now holds "3", and the other
    // two tabs keep "0".
    EXPECT_EQ(*screen->indexArr(), (std::vector<std::string>{"0", "3", "0"}));
    waitForRequests(3);
    EXPECT_EQ(lastRequest().path, kPaths[1]);
    EXPECT_EQ(fieldValue(lastRequest().query, "publishTime"), publishTime(3));

    swipe(*screen, -1);
    EXPECT_EQ(screen->currindex(), 102);
    EXPECT_EQ(screen->lable3()->text(), "传播热度");
    // Tab 2 has its own "0" entry, so it shows today and asks with publishTime(0), not tab 1's
    // three days.
    EXPECT_EQ(screen->day()->text(), "今天");
    waitForRequests(4);
    EXPECT_EQ(lastRequest().path, kPaths[2]);
    EXPECT_EQ(fieldValue(lastRequest().query, "publishTime"), publishTime(0));

    swipe(*screen, 1);
    EXPECT_EQ(screen->currindex(), 101);
    // Swiping back reads tab 1's entry again, so both the label and the request return to three
    // days back.
    EXPECT_EQ(screen->day()->text(), "3天前");
    waitForRequests(5);
    EXPECT_EQ(lastRequest().path, kPaths[1]);
    EXPECT_EQ(fieldValue(lastRequest().query, "publishTime"), publishTime(3));
}

TEST_F(XHInformationShowViewControllerTest, TheWeekIsChosenOnTheReadingPageOnly) {
    auto screen = push();
    waitForRequests(1);
    // The arrow next to the time label opens the same picker.
    tap(*screen->imageBtn2()); // the arrow opens the picker as well
    advance(0.6);
    // On tab 0 the picker's extra button offers the week.
    EXPECT_EQ(picker_->btn()->titleForState(UIControlStateNormal), "本 周");
    tap(*picker_->btn());
    advance(0.6);
    EXPECT_EQ(screen->day()->text(), "本周");
    // The week is stored as "8" in tab 0's slot. It is sent as cntHD "8H" with publishTime(7), and
    // the chart gets day 8 with one point per day for seven days.
    EXPECT_EQ(*screen->indexArr(), (std::vector<std::string>{"8", "0", "0"}));
    waitForRequests(2);
    EXPECT_EQ(lastRequest().path, kPaths[0]);
    EXPECT_EQ(fieldValue(lastRequest().query, "cntHD"), "8H");
    EXPECT_EQ(fieldValue(lastRequest().query, "publishTime"), publishTime(7));
    settle(); // the day's answer may still come after the week's was asked for
    const auto cell = loadedPage(pages(*screen), 0);
    const auto chart = std::dynamic_pointer_cast<XHReadingQuantityChartView>(chartOf(cell));
    ASSERT_TRUE(chart && chart->coordinateItems());
    EXPECT_EQ(chart->day(), 8);
    EXPECT_EQ(chart->coordinateItems()->size(), 7u);

    swipe(*screen, -1);
    // After leaving tab 0 and coming back, the week choice is still there.
    swipe(*screen, 1);
    EXPECT_EQ(screen->day()->text(), "本周");

    // Elsewhere the same button reads "取 消": the sheet closes and nothing changes.
    tap(*tab(*screen, 2));
    advance(0.5);
    // The five requests are the opening, the week, two swipes and the tap on tab 2.
    waitForRequests(5);
    settle();
    const auto asked = statisticsRequests().size();
    tap(*screen->lable1());
    advance(0.6);
    EXPECT_EQ(picker_->btn()->titleForState(UIControlStateNormal), "取 消");
    tap(*picker_->btn());
    advance(0.6);
    settle();
    EXPECT_EQ(screen->day()->text(), "今天");
    EXPECT_EQ(*screen->indexArr(), (std::vector<std::string>{"8", "0", "0"}));
    EXPECT_EQ(screen->currindex(), 102);
    EXPECT_EQ(statisticsRequests().size(), asked);
    // A closed picker rests with its top at 667, the bottom edge of the screen.
    EXPECT_EQ(picker_->view()->frame().origin.y, 667); // closed
}

TEST_F(XHInformationShowViewControllerTest,
       APoppedScreenIsReleasedWithItsPagerWhileThePickerStays) {
    // Weak pointers observe the screen and its pager without keeping either of them alive.
    std::weak_ptr<XHInformationShowViewController> gone;
    std::weak_ptr<XHChartCollectionViewController> pagerGone;
    {
        auto screen = push();
        gone = screen;
        pagerGone = screen->collectView();
        tap(*tab(*screen, 1));
        choose(*screen, 2);
        const auto back = screen->navigationItem()->leftBarButtonItem()->customView();
        // The test's own strong reference is dropped before the back tap, so the navigation stack
        // holds the last reference the test knows of.
        screen.reset();
        // The back item's custom view wraps the button that takes the tap, which is its first
        // subview.
        tap(*back->subviews().at(0));
    }
    advance(1);
    EXPECT_EQ(stack_->viewControllers().size(), 1u);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(pagerGone.expired());

    // The picker is one shared object and is still attached to the window after the screen has
    // gone.
    EXPECT_EQ(XHCustomSelectViewController::customShareView(), picker_);
    EXPECT_EQ(picker_->view()->superview().get(), &window());
    ASSERT_TRUE(picker_->returnClickBtn());
    // Calling the picker's callback after the screen is released is expected to change nothing and
    // to crash nothing.
    picker_->returnClickBtn()(3); // its screen is gone: nothing happens

    auto next = push();
    // The new screen starts from zeros and tab 0, so the day chosen on the released screen is not
    // carried over.
    EXPECT_EQ(*next->indexArr(), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(next->currindex(), 100);
    EXPECT_EQ(next->day()->text(), "今天");
    EXPECT_TRUE(tab(*next, 0)->isSelected());
}

TEST_F(XHInformationShowViewControllerTest, AnOffsetBeforeTheFirstPageIsNoTab) {
    auto screen = push();
    // An offset two pages before the first page still counts as tab 0.
    pages(*screen).setContentOffset(CGPointMake(-2 * kPage, 0));
    EXPECT_EQ(screen->currindex(), 100);
    EXPECT_TRUE(tab(*screen, 0)->isSelected());
    EXPECT_EQ(screen->lable3()->text(), "浏览量");
}

TEST_F(XHInformationShowViewControllerTest, EachTabRendersWithItsChart) {
    auto screen = push();
    for (int t = 0; t < 4; ++t) {
        tap(*tab(*screen, t));
        loadedPage(pages(*screen), t);
        advance(3); // the line draws itself in
        // render only reports whether the PNG was written. The images are kept for inspection, not
        // compared here.
        EXPECT_TRUE(render(std::string(TOVIRA_BINARY_DIR) + "/screenshots/statistics_screen_tab" +
                           std::to_string(t) + ".png"));
    }
    tap(*tab(*screen, 0));
    loadedPage(pages(*screen), 0);
    tap(*screen->lable1());
    advance(0.6);
    EXPECT_TRUE(
        render(std::string(TOVIRA_BINARY_DIR) + "/screenshots/statistics_screen_picker.png"));
    // The picker is closed before the test ends because it outlives the screen.
    picker_->cancle();
    advance(0.6);
}

} // namespace
