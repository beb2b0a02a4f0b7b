/*
 * Checks the horizontal chart pager of the statistics screen: how an offset maps to a page, the
 * four cell kinds and their layout, when a page change is reported, which statistics request each
 * page sends and what its chart draws from the answer. Each test builds the pager through
 * makePager, which sizes it like the screen, puts it in the window and records every page report
 * with the offset at that moment. RecordingPager keeps every scroll offset as well, so a test can
 * see which scroll step first crossed the middle of a page. Requests are read back from the
 * service the fixture started, so they pile up within a test.
 */
#include "StatisticsScreenFixture.h"

#include "devservice/Fields.h"
#include "statistics/XHChartCollectionViewController.h"

#include <algorithm>
#include <chrono>
#include <set>

using namespace platform;
using devservice::fieldValue;

namespace {

// The item size and the pager frame use the same width, so one page fills the view and paging
// moves by exactly one width; at 335 wide the middle of the first page is 167.5.
constexpr double kWidth = 335;
constexpr double kHeight = 287;

// A pager that also notes every offset it was told of.
class RecordingPager : public XHChartCollectionViewController {
public:
    using XHChartCollectionViewController::XHChartCollectionViewController;
    // Records the offset before the base class handles it, so the offset that led to a page report
    // is already in the list when the report arrives.
    void scrollViewDidScroll(UIScrollView& scrollView) override {
        offsets.push_back(scrollView.contentOffset().x);
        XHChartCollectionViewController::scrollViewDidScroll(scrollView);
    }
    std::vector<double> offsets;
};

// The page a report named and the collection view's horizontal offset when the report came in.
struct Report {
    long page;
    double offset;
};

class XHChartCollectionViewControllerTest : public StatisticsScreenFixture {
protected:
    // A pager as the statistics screen sets it up, straight in the window.
    std::shared_ptr<RecordingPager> makePager(std::vector<std::string> times = {"0", "0", "0"},
                                              double width = kWidth) {
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
        layout->setMinimumLineSpacing(0);
        layout->setItemSize(CGSizeMake(width, kHeight));
        auto pager = std::make_shared<RecordingPager>(layout);
        pager->view()->setFrame(CGRectMake(20, 160, width, kHeight));
        pager->setNameID(std::string(kWork));
        pager->setTimeArr(std::make_shared<std::vector<std::string>>(std::move(times)));
        // The block holds the pager only weakly: a strong capture would make the pager own a block
        // that owns the pager, and neither would be freed. Once the pager is gone, a report is
        // dropped.
        pager->setContenIndex([this, weak = std::weak_ptr<RecordingPager>(pager)](long page) {
            if (const auto p = weak.lock())
                reports_.push_back({page, p->collectionView()->contentOffset().x});
        });
        window().addSubview(pager->view());
        // Lets the window lay out the pager so its first cell exists and its request is sent
        // before the test goes on.
        runPending();
        return pager;
    }

    std::vector<Report> reports_;
};

// The cases fit adding half a width, dividing in single precision, cutting towards zero and taking
// the remainder by four: 167 gives 334 / 335 ≈ 0.997, page 0; 1340 gives 4.5, page 4, which is 0;
// -503 gives about -1.0015, page -1; a width of zero gives no page.
TEST_F(XHChartCollectionViewControllerTest, PageOfAnOffsetRoundsToTheNearestPageModuloFour) {
    struct Case {
        double x;
        double width;
        std::optional<long> page;
    } cases[] = {
        {0, kWidth, 0},
        {167, kWidth, 0},
        {167.5, kWidth, 1},
        // Divided in single precision: just below the middle already counts as past it.
        {167.49999999, kWidth, 1},
        {335, kWidth, 1},
        {1005, kWidth, 3},
        {1340, kWidth, 0}, // a fifth page would be page 0 again
        {-500, kWidth, 0}, // cut towards zero
        {-503, kWidth, -1},
        {100, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XHChartCollectionViewController::pageForOffset(c.x, c.width), c.page)
            << c.x << " / " << c.width;
}

TEST_F(XHChartCollectionViewControllerTest, PagesByWholePagesWithTheFourKindsInOrder) {
    auto pager = makePager();
    const auto pages = pager->collectionView();
    EXPECT_TRUE(pages->isPagingEnabled());
    EXPECT_FALSE(pages->bounces());
    EXPECT_FALSE(pages->showsHorizontalScrollIndicator());
    EXPECT_EQ(pager->numberOfSectionsInCollectionView(*pages), 1);
    EXPECT_EQ(pager->numberOfItemsInSection(*pages, 0), 4);
    EXPECT_EQ(pager->array(),
              (std::vector<std::string>{"XHReadingQuantityChartViewCell", "XHShareChartViewCell",
                                        "XHHeatPropagetionViewCell",
                                        "XHSpreadLevelPropagetionViewCell"}));

    // Every page has a light grey background. Each page's chart fills the cell, and the 100-point
    // spinner is centred at 117.5, 93.5 in a 335 by 287 cell.
    const auto background = UIColor::colorWithRed(245 / 255.0, 247 / 255.0, 247 / 255.0, 1);
    for (long page = 0; page < 4; ++page) {
        // A cell is only made once its page is shown, so the test moves to the page before looking
        // the cell up.
        pager->setContentOffsex(page);
        runPending();
        const auto cell = pages->cellForItemAtIndexPath(NSIndexPath{0, page});
        ASSERT_TRUE(cell) << page;
        EXPECT_EQ(cell->reuseIdentifier(), pager->array()[static_cast<std::size_t>(page)]);
        ASSERT_TRUE(chartOf(cell)) << "page " << page << " is not of its kind";
        EXPECT_EQ(cell->backgroundColor(), background);
        EXPECT_EQ(chartOf(cell)->frame(), CGRectMake(0, 0, kWidth, kHeight)) << page;
        EXPECT_EQ(spinnerOf(cell)->frame(),
                  CGRectMake(kWidth / 2 - 50, kHeight / 2 - 50, 100, 100));
        EXPECT_EQ(spinnerOf(cell)->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleGray);
    }
}

TEST_F(XHChartCollectionViewControllerTest, ASwipeReportsTheNewPageOnceWhenItPassesHalfAPage) {
    auto pager = makePager();
    const auto& view = *pager->view();

    // A drag of 134 points leaves the offset short of the 167.5 middle, so paging takes it back to
    // 0 and no page is reported.
    drag(view, -0.4 * kWidth, 0); // not far enough: it springs back
    advance(1);
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 0);

    // Clears the offsets so that the search below only sees the second swipe.
    pager->offsets.clear();
    drag(view, -0.6 * kWidth, 0);
    advance(1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].page, 1);
    EXPECT_GE(reports_[0].offset, kWidth / 2);
    // The offset before the report was still short of the middle.
    const auto at = std::find(pager->offsets.begin(), pager->offsets.end(), reports_[0].offset);
    ASSERT_NE(at, pager->offsets.begin());
    EXPECT_LT(*(at - 1), kWidth / 2);
    // Once the swipe has settled, the view rests on a whole page at 335.
    EXPECT_EQ(pager->collectionView()->contentOffset().x, kWidth);

    // Dragging back by 201 points crosses the middle going left, so page 0 is reported with an
    // offset at or below 167.5.
    drag(view, 0.6 * kWidth, 0);
    advance(1);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[1].page, 0);
    EXPECT_LE(reports_[1].offset, kWidth / 2);
}

TEST_F(XHChartCollectionViewControllerTest, SetContentOffsexMovesAtOnceAndReportsAChange) {
    // A width of 300 makes the offset easy to check: page 2 lies at 2 × 300 = 600.
    auto pager = makePager({"0", "0", "0"}, 300);
    pager->setContentOffsex(2);
    EXPECT_EQ(pager->collectionView()->contentOffset(), CGPointMake(600, 0));
    // The move is not animated, so the report is sent within the call and can be checked without
    // advancing the clock.
    EXPECT_FALSE(pager->collectionView()->isAnimating());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].page, 2);

    pager->setContentOffsex(2); // the page reported last: nothing to tell
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(XHChartCollectionViewControllerTest, EachPageAsksWithTheTimeChoiceOfItsOwnPage) {
    // The time list holds one choice for each of the first three pages: page 0 asks for 3 days
    // ago, page 1 for 5 and page 2 for today.
    auto pager = makePager({"3", "5", "0"});
    struct Expected {
        const char* path;
        std::optional<std::string> publishTime;
    } expected[] = {
        {"/analysis/app/appId", publishTime(3)},
        {"/analysis/share/appId", publishTime(5)},
        {"/analysis/stat/appId", publishTime(0)},
        {"/analysis/level/appId", std::nullopt}, // the levels know no period
    };
    for (long page = 0; page < 4; ++page) {
        pager->setContentOffsex(page);
        // Moving to a page sends that page's request; waiting for one more request per page keeps
        // the expected list in step with the pages.
        waitForRequests(static_cast<std::size_t>(page) + 1);
        const auto request = statisticsRequests().back();
        const auto& e = expected[page];
        EXPECT_EQ(request.path, e.path);
        EXPECT_EQ(fieldValue(request.query, "appid"), kWork);
        EXPECT_EQ(fieldValue(request.query, "publishTime"), e.publishTime) << page;
        // The choices shown here ask with 1H, and the level page sends neither field.
        EXPECT_EQ(fieldValue(request.query, "cntHD"),
                  e.publishTime ? std::optional<std::string>("1H") : std::nullopt);
    }
    // Once the loop is idle, no further request may appear: four pages, four requests.
    settle();
    EXPECT_EQ(statisticsRequests().size(), 4u);
}

TEST_F(XHChartCollectionViewControllerTest, EveryShowingOfAPageAsksAgain) {
    // Page 0 on creation, page 1, page 0 again and the reload of page 0 each send a request: three
    // for the reading page and one for the share page.
    auto pager = makePager();
    waitForRequests(1);
    pager->setContentOffsex(1);
    pager->setContentOffsex(0);
    pager->collectionView()->reloadData();
    runPending();
    waitForRequests(4);
    settle();
    // Requests in flight together may be recorded in either order.
    std::multiset<std::string> paths;
    for (const auto& request : statisticsRequests())
        paths.insert(request.path);
    EXPECT_EQ(paths, (std::multiset<std::string>{"/analysis/app/appId", "/analysis/app/appId",
                                                 "/analysis/app/appId", "/analysis/share/appId"}));
}

TEST_F(XHChartCollectionViewControllerTest, TheWeekDrawsSevenDaysAndAFailureDrawsNoData) {
    // Runs once with answers and once with the service closing connections, with a fresh pager
    // each time.
    for (bool fails : {false, true}) {
        service_.setFailure(fails ? devservice::Failure::CloseWithoutAnswer
                                  : devservice::Failure::None);
        auto pager = makePager({"8", "0", "0"});
        // Recorded requests are not cleared between the two runs, so the failing run waits for a
        // second one.
        waitForRequests(fails ? 2 : 1);
        // The time choice 8 is the week and is sent as 8H.
        EXPECT_EQ(fieldValue(statisticsRequests().back().query, "cntHD"), "8H");
        const auto cell = loadedPage(*pager->collectionView(), 0);
        const auto chart = std::dynamic_pointer_cast<XHReadingQuantityChartView>(chartOf(cell));
        ASSERT_TRUE(chart);
        // Either way the spinner gives way to the chart; a failure draws the chart with no
        // coordinate items instead of leaving it loading.
        EXPECT_FALSE(chart->isHidden()) << fails;
        EXPECT_TRUE(spinnerOf(cell)->isHidden()) << fails;
        EXPECT_EQ(chart->day(), 8) << fails;
        EXPECT_TRUE(chart->currTime().has_value()) << fails;
        if (fails) {
            EXPECT_FALSE(chart->coordinateItems().has_value());
        } else {
            ASSERT_TRUE(chart->coordinateItems().has_value());
            EXPECT_EQ(chart->coordinateItems()->size(), 7u);
        }
        // Takes the first pager out of the window so that the second run's page 0 is the only one
        // on screen.
        pager->view()->removeFromSuperview();
    }
}

TEST_F(XHChartCollectionViewControllerTest,
       AReadingTimeBeyondTheWeekIsNeverAskedForAndKeepsLoading) {
    // 9 lies beyond the week, so page 0 sends nothing, its spinner keeps turning and its chart
    // stays hidden.
    auto pager = makePager({"9", "0", "0"});
    settle();
    EXPECT_TRUE(statisticsRequests().empty());
    const auto cell = pager->collectionView()->cellForItemAtIndexPath(NSIndexPath{0, 0});
    EXPECT_TRUE(spinnerOf(cell)->isAnimating());
    EXPECT_TRUE(chartOf(cell)->isHidden());
}

TEST_F(XHChartCollectionViewControllerTest, TheAnswerThatArrivesLastStaysDrawn) {
    // Asked first over the network with a late answer, then again offline, whose answer
    // comes at once: the network's answer arrives last and wins.
    service_.setDelay(std::chrono::hours(1)); // held until let go below
    auto pager = makePager();
    // Type 1 makes the reload take the offline path, whose answer is drawn at once without
    // coordinates while the network request is still held.
    HHWebState::webState().setType(1);
    pager->collectionView()->reloadData();
    runPending();
    const auto cell = pager->collectionView()->cellForItemAtIndexPath(NSIndexPath{0, 0});
    const auto chart = std::dynamic_pointer_cast<XHReadingQuantityChartView>(chartOf(cell));
    ASSERT_TRUE(chart);
    EXPECT_FALSE(chart->coordinateItems().has_value()); // the offline answer
    // Letting the held answer go makes it arrive after the offline one; it is drawn over it, so
    // the chart ends up with coordinate items.
    service_.setDelay(std::chrono::milliseconds(0));
    waitFor([&] { return chart->coordinateItems().has_value(); });
    EXPECT_FALSE(chart->coordinateItems()->empty());
}

} // namespace
