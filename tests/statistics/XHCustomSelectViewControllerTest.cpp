/*
 * Checks the day picker sheet used by the statistics screen: where its eight buttons sit for a
 * given width, that a single sheet stays in the window between openings, the titles of its
 * buttons, and when the result block is called relative to the closing animation. SetUp installs a
 * result block that records the index together with the panel frame and dimming alpha at the
 * moment of the call, so a test can tell whether the sheet had started to close. Each test opens
 * the sheet through showWithPage and advances the manual clock so animations finish before frames
 * are compared.
 */
#include "StatisticsScreenFixture.h"

#include "platform/ui/controls/UIButton.h"
#include "statistics/XHCustomSelectViewController.h"

#include <algorithm>

using namespace platform;

namespace {

// What the result block saw: the index, and where the panel was at that moment.
struct Result {
    long index;
    CGRect panel;
    double dimming;
};

class XHCustomSelectViewControllerTest : public StatisticsScreenFixture {
protected:
    void SetUp() override {
        StatisticsScreenFixture::SetUp();
        picker_->setReturnClickBtn([this](long index) {
            results_.push_back({index, picker_->alertView()->frame(), picker_->blurBtn()->alpha()});
        });
    }

    void open(int page) {
        XHCustomSelectViewController::showWithPage(page);
        // 0.6 seconds lets the opening animation finish, so frames can be compared with their end
        // values.
        advance(0.6);
    }

    // Buttons are found by their place among the panel's subviews: at() throws on an index past
    // the eight, and a subview that is not a button comes back empty.
    std::shared_ptr<UIButton> button(std::size_t index) const {
        return std::dynamic_pointer_cast<UIButton>(picker_->alertView()->subviews().at(index));
    }

    void expectOpen() {
        EXPECT_EQ(picker_->view()->frame(), window().bounds());
        // On a 375 by 667 window the 180-point panel rests on the bottom edge, starting at 667 -
        // 180 = 487.
        EXPECT_EQ(picker_->alertView()->frame(), CGRectMake(0, 667 - 180, 375, 180));
        EXPECT_FALSE(picker_->blurBtn()->isHidden());
        EXPECT_DOUBLE_EQ(picker_->blurBtn()->alpha(), 0.5);
    }
    void expectClosed() {
        // Closed, the whole sheet sits just below the window yet stays in it, ready to slide up
        // again.
        EXPECT_EQ(picker_->view()->frame(), CGRectMake(0, 667, 375, 667));
        EXPECT_EQ(picker_->alertView()->frame(), CGRectMake(0, 667, 375, 180));
        EXPECT_TRUE(picker_->blurBtn()->isHidden());
        EXPECT_DOUBLE_EQ(picker_->blurBtn()->alpha(), 0);
        EXPECT_EQ(picker_->view()->superview().get(), &window());
    }

    std::vector<Result> results_;
};

TEST_F(XHCustomSelectViewControllerTest, ButtonsLeaveEqualGapsAndFortyFivePointsAtTheSides) {
    struct Case {
        double width;
        double columns[4];
        double rows[2];
    } cases[] = {
        {320, {45, 106.6667, 168.3333, 230}, {36.6667, 98.3333}},
        {375, {45, 125, 205, 285}, {27.5, 107.5}},
        {414, {45, 138, 231, 324}, {21, 114}},
    };
    // Four 45-point buttons and two 45-point margins leave the rest of the width in three equal
    // gaps, and the two rows are centred in the 180-point panel with the same gap between them. At
    // 375 the gap is (375 - 270) / 3 = 35, so columns step by 80 from 45 and rows start at (180 -
    // 90 - 35) / 2 = 27.5.
    for (const auto& c : cases) {
        for (int i = 0; i < 8; ++i) {
            const CGRect f = XHCustomSelectViewController::buttonFrame(i, c.width);
            EXPECT_NEAR(f.origin.x, c.columns[i % 4], 1e-4) << c.width << " #" << i;
            EXPECT_NEAR(f.origin.y, c.rows[i / 4], 1e-4) << c.width << " #" << i;
            EXPECT_EQ(f.size, CGSizeMake(45, 45));
        }
        // The last column's right edge always leaves a 45-point margin, whatever the width.
        EXPECT_NEAR(CGRectGetMaxX(XHCustomSelectViewController::buttonFrame(7, c.width)),
                    c.width - 45, 1e-9);
    }
}

TEST_F(XHCustomSelectViewControllerTest, OneSheetWaitsBelowTheWindowWithItsEightButtons) {
    EXPECT_EQ(XHCustomSelectViewController::customShareView(), picker_);
    const auto subviews = window().subviews();
    // Getting the sheet again in SetUp must not add its view to the window a second time.
    EXPECT_EQ(std::count(subviews.begin(), subviews.end(), picker_->view()), 1);
    expectClosed();

    const auto sheet = picker_->view()->subviews();
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet[0], picker_->blurBtn()); // the dimming lies beneath the panel
    EXPECT_EQ(sheet[1], picker_->alertView());
    EXPECT_EQ(picker_->blurBtn()->frame(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(picker_->blurBtn()->backgroundColor(), UIColor::blackColor());
    EXPECT_EQ(picker_->alertView()->backgroundColor(), UIColor::whiteColor());

    const char* titles[] = {"今 天", "1天前", "2天前", "3天前", "4天前", "5天前", "6天前"};
    ASSERT_EQ(picker_->alertView()->subviews().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const auto b = button(i);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->tag(), static_cast<long>(i));
        EXPECT_EQ(b->frame(), XHCustomSelectViewController::buttonFrame(static_cast<int>(i), 375));
        EXPECT_EQ(b->backgroundColor(), UIColor::grayColor());
        EXPECT_EQ(b->titleColorForState(UIControlStateNormal), UIColor::whiteColor());
        EXPECT_EQ(b->titleLabel()->font(), UIFont::systemFontOfSize(14));
        // The eighth title is whatever the last opening made it.
        if (i < 7) {
            EXPECT_EQ(b->titleForState(UIControlStateNormal), titles[i]);
        }
    }
    // The eighth button is the one the sheet exposes as btn, and its title changes with the page.
    EXPECT_EQ(picker_->btn(), button(7));
}

TEST_F(XHCustomSelectViewControllerTest, TheEighthButtonIsTheWeekOnPageZeroAndCancelElsewhere) {
    struct Case {
        int page;
        const char* title;
    } cases[] = {{0, "本 周"}, {1, "取 消"}, {2, "取 消"}, {3, "取 消"}, {0, "本 周"}};
    for (const auto& c : cases) {
        results_.clear();
        open(c.page);
        expectOpen();
        EXPECT_EQ(picker_->btn()->titleForState(UIControlStateNormal), c.title) << c.page;
        // The eighth button reports index 7 whatever its title.
        tap(*picker_->btn());
        ASSERT_EQ(results_.size(), 1u) << c.page;
        EXPECT_EQ(results_[0].index, 7);
        advance(0.6);
        expectClosed();
    }
}

TEST_F(XHCustomSelectViewControllerTest, AButtonReportsItsIndexOnceBeforeTheSheetStartsToClose) {
    for (std::size_t i = 0; i < 7; ++i) {
        results_.clear();
        open(0);
        tap(*button(i));
        ASSERT_EQ(results_.size(), 1u) << i;
        EXPECT_EQ(results_[0].index, static_cast<long>(i));
        // The panel is still fully open and the dimming still at 0.5 when the block runs, so the
        // result comes before closing begins.
        EXPECT_EQ(results_[0].panel, CGRectMake(0, 487, 375, 180));
        EXPECT_DOUBLE_EQ(results_[0].dimming, 0.5);
        advance(0.6);
        expectClosed();
        // Closing does not call the block a second time.
        EXPECT_EQ(results_.size(), 1u);
    }
}

TEST_F(XHCustomSelectViewControllerTest, TheDimmedAreaClosesWithoutAResultAndThePanelIgnoresTaps) {
    open(1);
    // This point lies inside the panel, 90 points below its top: between rows that end at 72.5 and
    // start at 107.5, and between the columns at 125–170 and 205–250, so no button takes the tap.
    tapAt(CGPointMake(187.5, 577)); // between the rows and columns of buttons
    advance(0.6);
    expectOpen();

    // This point lies above the panel, on the dimming, which closes the sheet without calling the
    // result block.
    tapAt(CGPointMake(187.5, 200));
    advance(0.6);
    expectClosed();
    EXPECT_TRUE(results_.empty());
}

TEST_F(XHCustomSelectViewControllerTest, AClosedSheetOpensAgainAsTheSameView) {
    const auto view = picker_->view();
    open(2);
    tap(*picker_->blurBtn());
    advance(0.6);
    EXPECT_EQ(XHCustomSelectViewController::customShareView(), picker_);
    EXPECT_EQ(picker_->view(), view);
    open(0);
    expectOpen();
    const auto subviews = window().subviews();
    // The reopened sheet is the same view, still present only once among the window's subviews.
    EXPECT_EQ(std::count(subviews.begin(), subviews.end(), view), 1);
    // Closes the sheet again so that the test ends with it below the window.
    picker_->cancle();
    advance(0.6);
}

TEST_F(XHCustomSelectViewControllerTest, ASheetWithoutAResultBlockOnlyCloses) {
    // Clears the block that SetUp installed; the tap must still close the sheet.
    picker_->setReturnClickBtn({});
    open(0);
    tap(*button(3));
    advance(0.6);
    expectClosed();
}

} // namespace
