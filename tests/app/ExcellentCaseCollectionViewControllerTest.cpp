/*
 * Tests the works grid on the works screen after sign-in. It covers the first load under a loading
 * overlay, keeping the list across navigation, which card kind each service answer produces,
 * reloads, and what taps on cards and preview buttons open. Each test signs in, shows the screen
 * and waits for the list through WorksScreenFixture, and steers the sample service with setDelay
 * and setFailure. grid() gives the collection controller, MB() its overlay and dataArray() its
 * list. The list reads as empty while a reload runs.
 */
#include "WorksScreenFixture.h"

#include "app/Cell.h"
#include "app/PreviewController.h"
#include "app/XHDefaultCell.h"
#include "app/XHReloadCollectionViewCell.h"
#include "statistics/XHInformationShowViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <typeinfo>

using namespace platform;

namespace {

class ExcellentCaseCollectionViewControllerTest : public WorksScreenFixture {
protected:
    // Reports a failure unless exactly one card is shown, but returns the first card cast to Card.
    // It returns null if nothing is shown or the cast fails, so callers must ASSERT on the result.
    template <typename Card> std::shared_ptr<Card> onlyCard() {
        const auto shown = cards();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? nullptr : std::dynamic_pointer_cast<Card>(shown[0]);
    }

    // Pushes run their animation; afterwards the top screen is settled.
    void settleNavigation() { advance(1); }
};

TEST_F(ExcellentCaseCollectionViewControllerTest, FirstAppearanceLoadsTheWorksOnceUnderTheOverlay) {
    // A 200 ms answer delay leaves time to see the overlay, its text and its undimmed background
    // before the list arrives.
    signIn();
    // Slow enough an answer to see the overlay.
    service_.setDelay(std::chrono::milliseconds(200));
    showWorksScreen();
    const auto works = grid();
    ASSERT_NE(works->MB(), nullptr);
    EXPECT_TRUE(works->MB()->isShown());
    EXPECT_EQ(works->MB()->labelText(), "正在加载作品");
    EXPECT_FALSE(works->MB()->dimBackground());

    waitForList();
    EXPECT_EQ(worksListRequests(), 1u) << "the item count asked during the load starts no second";
    // The list holds every sample work, the overlay is hidden again, and the first card shows the
    // first sample work.
    ASSERT_EQ(works->dataArray()->size(), devservice::sample::workIds.size());
    EXPECT_FALSE(works->MB()->isShown());
    const auto first = std::dynamic_pointer_cast<Cell>(cards().at(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel()->text(), "年终答谢晚宴");
    EXPECT_EQ(first->timeLabel()->text(), "2016-02-14 09:05:09");
    // The overlay stays attached to the view, only hidden, so later loads can show it again.
    EXPECT_EQ(works->MB()->superview(), works->view()) << "the overlay stays for later loads";
}

TEST_F(ExcellentCaseCollectionViewControllerTest, ReturningFromAPushedScreenKeepsTheList) {
    signIn();
    showWorksScreen();
    waitForList();
    // A copy of the list, so the later comparison is not against the same object.
    const auto list = *grid()->dataArray();

    // An animated push and pop, each settled, must neither reload nor change the list: still one
    // request and an equal list.
    navigation_->pushViewController(std::make_shared<UIViewController>(), true);
    settleNavigation();
    navigation_->popViewControllerAnimated(true);
    settleNavigation();
    runPending();

    EXPECT_EQ(topScreen(), scene_);
    EXPECT_EQ(worksListRequests(), 1u);
    ASSERT_TRUE(grid()->dataArray());
    EXPECT_EQ(*grid()->dataArray(), list);
}

TEST_F(ExcellentCaseCollectionViewControllerTest,
       AUserWithoutWorksSeesOneNoWorksCardThatOpensNothing) {
    // An account without works gets one placeholder item with no id, shown as an XHDefaultCell.
    signIn(devservice::sample::emptyAccount);
    showWorksScreen();
    waitForList();

    ASSERT_EQ(grid()->dataArray()->size(), 1u);
    EXPECT_FALSE(grid()->dataArray()->at(0)->id());
    const auto card = onlyCard<XHDefaultCell>();
    ASSERT_NE(card, nullptr);
    // Tapping the placeholder must push nothing; the works screen stays on top.
    tap(*card);
    settleNavigation();
    EXPECT_EQ(topScreen(), scene_);
}

TEST_F(ExcellentCaseCollectionViewControllerTest, EachKindOfAnswerShowsItsCard) {
    // Failure to card type: works give Cell, a non-JSON body or a server error page gives
    // XHDefaultCell, and a closed connection gives XHReloadCollectionViewCell.
    struct Case {
        const char* name;
        devservice::Failure failure;
        const std::type_info& card;
    } cases[] = {
        {"works", devservice::Failure::None, typeid(Cell)},
        {"a body that is not JSON", devservice::Failure::NotJson, typeid(XHDefaultCell)},
        {"a server error page", devservice::Failure::ServerErrorNotJson, typeid(XHDefaultCell)},
        {"a connection closed without answer", devservice::Failure::CloseWithoutAnswer,
         typeid(XHReloadCollectionViewCell)},
    };
    // Sign-in happens once; each case sets its failure and then calls showWorksScreen again.
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_.setFailure(c.failure);
        showWorksScreen();
        waitForList();
        EXPECT_FALSE(grid()->MB()->isShown());
        const auto shown = cards();
        ASSERT_FALSE(shown.empty());
        // typeid on the dereferenced card compares the exact dynamic type, so a subclass would not
        // match.
        EXPECT_EQ(typeid(*shown[0]), c.card);
    }
}

TEST_F(ExcellentCaseCollectionViewControllerTest,
       WithoutNetworkTheReloadCardShowsAtOnceWithoutOverlay) {
    signIn();
    // Type 1 is the state the login tests wait for after the network becomes unreachable.
    HHWebState::webState().setType(1);
    showWorksScreen();

    // The list exists right after showWorksScreen with no request sent. It holds one item with id
    // "-1" and no name, shown as the reload card without the overlay.
    ASSERT_TRUE(grid()->dataArray()) << "the list is there before any answer could arrive";
    EXPECT_FALSE(grid()->MB()->isShown());
    const auto card = onlyCard<XHReloadCollectionViewCell>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(worksListRequests(), 0u);
    EXPECT_EQ(grid()->dataArray()->at(0)->id(), std::optional<std::string>("-1"));
    EXPECT_FALSE(grid()->dataArray()->at(0)->name());
}

TEST_F(ExcellentCaseCollectionViewControllerTest,
       TheReloadCardOpensNothingAndItsControlLoadsAgain) {
    signIn();
    service_.setFailure(devservice::Failure::CloseWithoutAnswer);
    showWorksScreen();
    waitForList();
    const auto card = onlyCard<XHReloadCollectionViewCell>();
    ASSERT_NE(card, nullptr);
    // The card's look follows the size it was given after the layout file made it.
    ASSERT_TRUE(card->layer()->shadowPath());
    EXPECT_EQ(card->layer()->shadowPath()->boundingBox(), card->bounds());
    EXPECT_EQ(card->bounds().size, CGSizeMake(294, 430.5));

    const auto requests = worksListRequests();
    // Tapping the card's first content subview must open nothing and send no request.
    tap(*card->contentView()->subviews().at(0));
    settleNavigation();
    EXPECT_EQ(topScreen(), scene_);
    EXPECT_EQ(worksListRequests(), requests);

    // The delay keeps the overlay visible long enough to check it after the reload control is
    // tapped.
    service_.setDelay(std::chrono::milliseconds(200));
    // The control is found by its visible text, since the card gives no accessor for it.
    const auto again = findViewByText("重新加载");
    ASSERT_NE(again, nullptr);
    tap(*again);
    EXPECT_TRUE(grid()->MB()->isShown());
    waitForList();
    // Greater-than, not equal: the control must start at least one more load. The test then
    // expects works cards.
    EXPECT_GT(worksListRequests(), requests);
    EXPECT_NE(std::dynamic_pointer_cast<Cell>(cards().at(0)), nullptr);
}

TEST_F(ExcellentCaseCollectionViewControllerTest, ReloadDropsTheListAndLoadsItAgainOneLoadAtATime) {
    signIn();
    showWorksScreen();
    waitForList();
    const auto before = cards();

    // An hour's delay holds the answer; setting it back to zero below lets it through.
    service_.setDelay(std::chrono::hours(1)); // held until let go below
    grid()->reload();
    // A reload empties the list and shows the overlay at once.
    EXPECT_FALSE(grid()->dataArray());
    EXPECT_TRUE(grid()->MB()->isShown());
    // Two more reloads while the first is held must start no further request.
    grid()->reload();
    grid()->reload();
    runPending();
    // The cards already shown stay until the answer arrives.
    EXPECT_EQ(cards(), before) << "the old cards stay until the answer";

    service_.setDelay(std::chrono::milliseconds(0));
    waitForList();
    // 2 is the first load plus the first reload; the two extra reloads added nothing.
    EXPECT_EQ(worksListRequests(), 2u);
    EXPECT_EQ(grid()->dataArray()->size(), devservice::sample::workIds.size());
    EXPECT_FALSE(grid()->MB()->isShown());
}

TEST_F(ExcellentCaseCollectionViewControllerTest, WhileAReloadRunsCardsHaveNoItem) {
    signIn();
    showWorksScreen();
    waitForList();
    const auto first = std::dynamic_pointer_cast<Cell>(cards().at(0));
    ASSERT_NE(first, nullptr);
    auto& view = *grid()->collectionView();
    // A row far beyond the list still yields a default card rather than a failure.
    EXPECT_NE(
        std::dynamic_pointer_cast<XHDefaultCell>(grid()->cellForItemAtIndexPath(view, {0, 99})),
        nullptr)
        << "a row beyond the list";

    service_.setDelay(std::chrono::hours(1)); // held until let go below
    grid()->reload();
    // While the reload is held the list is empty, so even row 1 yields a default card.
    EXPECT_NE(
        std::dynamic_pointer_cast<XHDefaultCell>(grid()->cellForItemAtIndexPath(view, {0, 1})),
        nullptr);
    // The overlay takes the touches meanwhile; the button's action stands for a press.
    first->buttonClick(first->previewButton().get());
    settleNavigation();
    const auto preview = std::dynamic_pointer_cast<PreviewController>(topScreen());
    ASSERT_NE(preview, nullptr);
    // The preview opens with neither title nor address, because the card's row has no item while
    // the list is empty.
    EXPECT_FALSE(preview->title1());
    EXPECT_FALSE(preview->webViewUrl());
    service_.setDelay(std::chrono::milliseconds(0));
    // Letting the held request finish inside the test, so no transfer outlives it.
    waitFor([&] { return grid()->dataArray().has_value(); });
}

TEST_F(ExcellentCaseCollectionViewControllerTest, WorkZeroOpensNothingButItsPreviewOpens) {
    signIn();
    showWorksScreen();
    waitForList();
    // Work 2077 sits at index 0 and work 0 at index 1. The second is dragged 335 points left
    // first.
    const struct {
        const char* id;
        long index;
        // Brings the card under the finger: the row scrolls freely, without paging.
        double drag;
    } cases[] = {{"2077", 0, 0}, {"0", 1, -335}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.drag != 0)
            drag(*grid()->collectionView(), c.drag, 0);
        runPending();
        const auto card = std::dynamic_pointer_cast<Cell>(
            grid()->collectionView()->cellForItemAtIndexPath({0, c.index}));
        ASSERT_NE(card, nullptr);
        // Index paths use long; the cast is needed for at() on the list.
        const auto item = grid()->dataArray()->at(static_cast<std::size_t>(c.index));
        ASSERT_EQ(item->id(), std::optional<std::string>(c.id));

        // Only work 0 gets the picture tap, which must open nothing while its preview button still
        // opens.
        if (*item->id() == "0") {
            tap(*card->pictureImageView());
            settleNavigation();
            EXPECT_EQ(topScreen(), scene_);
        }

        tap(*card->previewButton());
        settleNavigation();
        const auto preview = std::dynamic_pointer_cast<PreviewController>(topScreen());
        ASSERT_NE(preview, nullptr);
        // Three controllers means exactly one preview was pushed above the works screen.
        EXPECT_EQ(navigation_->viewControllers().size(), 3u) << "the preview alone over the works";
        EXPECT_EQ(preview->title1(), item->name());
        EXPECT_EQ(preview->webViewUrl(), item->previewurl());
        EXPECT_EQ(card->flag(), Cell::kPreviewTag);
        // Popped without animation and settled, so the next case starts from the works screen.
        navigation_->popViewControllerAnimated(false);
        settleNavigation();
    }
}

TEST_F(ExcellentCaseCollectionViewControllerTest,
       AWorkOpensItsStatisticsWithItsFourTextsUnchanged) {
    signIn();
    showWorksScreen();
    waitForList();
    const auto item = grid()->dataArray()->at(0);
    // Row 0 is work 2077, so the expected ids and counts below come from the sample data.
    const auto card = grid()->collectionView()->cellForItemAtIndexPath({0, 0});
    ASSERT_NE(card, nullptr);

    tap(*card);
    settleNavigation();
    const auto statistics = std::dynamic_pointer_cast<XHInformationShowViewController>(topScreen());
    ASSERT_NE(statistics, nullptr);
    // The statistics screen gets id, createtime, name and viewcount as they are. viewcount arrives
    // as the text "9021".
    EXPECT_EQ(statistics->nameID(), item->id());
    EXPECT_EQ(statistics->createtime(), item->createtime());
    EXPECT_EQ(statistics->name(), item->name());
    EXPECT_EQ(statistics->viewcount(), item->viewcount());
    EXPECT_EQ(statistics->nameID(), std::optional<std::string>("2077"));
    EXPECT_EQ(statistics->viewcount(), std::optional<std::string>("9021"));
}

TEST_F(ExcellentCaseCollectionViewControllerTest, AListOfMoreWorksThanTheCapShowsTheReloadCard) {
    signIn();
    // One below the sample count: a list longer than the cap is shown as the reload card, like a
    // failed load.
    settings().app().maxWorks = devservice::sample::workIds.size() - 1;
    showWorksScreen();
    waitForList();
    EXPECT_FALSE(grid()->MB()->isShown());
    ASSERT_NE(onlyCard<XHReloadCollectionViewCell>(), nullptr);

    // A cap equal to the count is accepted, so after a reload every work is listed.
    settings().app().maxWorks = devservice::sample::workIds.size();
    grid()->reload();
    waitForList();
    EXPECT_EQ(grid()->dataArray()->size(), devservice::sample::workIds.size());
}

} // namespace
