/*
 * Tests the flow layout's placement arithmetic and the collection view that uses it. The layout
 * tests set item size, insets and spacing on a UICollectionViewFlowLayout, then call
 * layoutForItems with a view size and per-section item counts, sometimes with a per-item sizing
 * function. They read frames, content size and rect queries back from the returned Layout. The
 * view tests drive Pager, a four-page horizontal controller, through the headless window. SetUp
 * loads it and runs pending work so the first layout has happened, and each test then checks
 * touches, drags, offsets and reloads against the counters Pager keeps in its data-source and
 * delegate overrides. The last test builds a cell from a JSON layout file and checks its
 * properties, constraints and named action.
 */
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/collections/UICollectionViewController.h"
#include "platform/ui/collections/UINib.h"
#include "platform/ui/collections/UINibActionTarget.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UILabel.h"
#include "tests/support/HeadlessTest.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Every item's frame, by section.
std::vector<std::vector<CGRect>> framesOf(const UICollectionViewFlowLayout::Layout& placed) {
    // Sized up front so an empty section still gets its own empty row, which keeps section indices
    // lined up with the expected tables; value() throws if a reported item has no frame.
    std::vector<std::vector<CGRect>> frames(static_cast<std::size_t>(placed.numberOfSections()));
    for (long section = 0; section < placed.numberOfSections(); ++section)
        for (long item = 0; item < placed.numberOfItemsInSection(section); ++item)
            frames[static_cast<std::size_t>(section)].push_back(
                placed.frameForItemAtIndexPath({section, item}).value());
    return frames;
}

// Vertical, 300 wide: the 240 points between the 20 and 40 insets fit 100 + 8 + 100 = 208 but not
// a third item, so item 1 sits at x 20 + 100 + 8 = 128 and item 2 wraps to y 10 + 50 + 5 = 65.
// Horizontal, 160 tall: the 120 points between the 10 and 30 insets fit two 50-point items 8
// apart, the second at y 68, and the third starts a new column at x 20 + 100 + 5 = 125.
TEST(FlowLayoutTest, PlacesItemsInLinesWithInsetsAndSpacing) {
    // One layout run: the view size, item counts per section, the expected frames grouped per
    // section as framesOf returns them, and the expected content size.
    struct Case {
        const char* name;
        UICollectionViewScrollDirection direction;
        CGSize view;
        std::vector<long> counts;
        std::vector<std::vector<CGRect>> frames;
        CGSize content;
    };
    // Items 100 x 50, inset (10, 20, 30, 40), lines 5 apart, items 8 apart.
    const Case cases[] = {
        {"vertical: two to a row, wrapping",
         UICollectionViewScrollDirectionVertical,
         {300, 400},
         {3},
         {{CGRectMake(20, 10, 100, 50), CGRectMake(128, 10, 100, 50), CGRectMake(20, 65, 100, 50)}},
         {300, 10 + 50 + 5 + 50 + 30}},
        {"horizontal: one to a column, columns side by side",
         UICollectionViewScrollDirectionHorizontal,
         {300, 100},
         {2},
         {{CGRectMake(20, 10, 100, 50), CGRectMake(125, 10, 100, 50)}},
         {20 + 100 + 5 + 100 + 40, 100}},
        {"horizontal: two to a column",
         UICollectionViewScrollDirectionHorizontal,
         {300, 160},
         {3},
         {{CGRectMake(20, 10, 100, 50), CGRectMake(20, 68, 100, 50), CGRectMake(125, 10, 100, 50)}},
         {20 + 100 + 5 + 100 + 40, 160}},
        {"vertical: sections follow each other, an empty one takes no room",
         UICollectionViewScrollDirectionVertical,
         {200, 400},
         {1, 0, 1},
         {{CGRectMake(20, 10, 100, 50)}, {}, {CGRectMake(20, 10 + 50 + 30 + 10, 100, 50)}},
         {200, 2 * (10 + 50 + 30)}},
        {"vertical: an item wider than the room still gets a line",
         UICollectionViewScrollDirectionVertical,
         {100, 400},
         {2},
         {{CGRectMake(20, 10, 100, 50), CGRectMake(20, 65, 100, 50)}},
         {100, 10 + 50 + 5 + 50 + 30}},
    };
    // In the stacked-sections case the empty middle section adds neither insets nor lines, so the
    // third section's top inset follows the first's bottom: 10 + 50 + 30 + 10 = 100. In the last
    // case the 40 points of room are less than one 100-point item, yet each item still gets a line
    // of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UICollectionViewFlowLayout layout;
        layout.setItemSize(CGSizeMake(100, 50));
        layout.setSectionInset(UIEdgeInsetsMake(10, 20, 30, 40));
        layout.setMinimumLineSpacing(5);
        layout.setMinimumInteritemSpacing(8);
        layout.setScrollDirection(c.direction);
        const auto placed = layout.layoutForItems(c.view, c.counts);
        EXPECT_EQ(framesOf(placed), c.frames);
        // Content size keeps the view's size on the cross axis and spans insets plus lines along
        // the scroll axis, for example 20 + 100 + 5 + 100 + 40 = 265 for two columns.
        EXPECT_EQ(placed.contentSize, c.content);
    }
}

// Item 0 is 80 tall and item 1 is 40 tall on one row. With no interitem spacing, item 1 starts at
// x 100 and is centred in the 80-point line: (80 - 40) / 2 = 20.
TEST(FlowLayoutTest, ItemsOfALineAreCentredOnIt) {
    UICollectionViewFlowLayout layout;
    layout.setMinimumInteritemSpacing(0);
    const auto placed = layout.layoutForItems({300, 300}, {2}, [](const NSIndexPath& path) {
        return path.item == 0 ? CGSizeMake(100, 80) : CGSizeMake(100, 40);
    });
    EXPECT_EQ(placed.frameForItemAtIndexPath({0, 1}), CGRectMake(100, 20, 100, 40));
}

// The search for items in a rectangle finds exactly what a walk over every frame finds,
// for both directions, several sections, mixed sizes and odd ones (empty, negative), and
// items all of one size, which are placed by arithmetic.
TEST(FlowLayoutTest, ItemsInARectAreThoseAWalkOverAllFramesFinds) {
    // The mixed table includes a zero size and a negative height. The fractional one checks that
    // non-integral steps come out the same in both searches.
    const struct {
        const char* name;
        std::vector<CGSize> sizes;
    } cases[] = {
        {"mixed", {{40, 30}, {70, 55}, {0, 0}, {25, -20}, {90, 10}, {33, 80}}},
        {"one size", {{40, 30}}},
        {"one fractional size", {{33.3, 17.7}}},
        {"one empty size", {{0, 0}}},
    };
    for (const auto& c : cases) {
        for (const auto direction :
             {UICollectionViewScrollDirectionVertical, UICollectionViewScrollDirectionHorizontal}) {
            SCOPED_TRACE(std::string(c.name) + (direction == UICollectionViewScrollDirectionVertical
                                                    ? " vertical"
                                                    : " horizontal"));
            UICollectionViewFlowLayout layout;
            layout.setScrollDirection(direction);
            layout.setSectionInset({5, 7, 5, 7});
            layout.setMinimumLineSpacing(10.25);
            // There are four sections of 37, 0, 1 and 120 items, so the search must skip an empty
            // section and cross section boundaries. Sizes cycle by (item * 7 + section) modulo the
            // table size, and the 10.25 line spacing keeps positions off whole numbers.
            const auto placed =
                layout.layoutForItems({200, 200}, {37, 0, 1, 120}, [&](const NSIndexPath& path) {
                    return c.sizes[static_cast<std::size_t>((path.item * 7 + path.section) %
                                                            static_cast<long>(c.sizes.size()))];
                });
            const auto frames = framesOf(placed);
            // The sweep runs from 50 before the origin to 50 past the far end of the longer
            // content side, in steps of 13.5, so rectangles fall before, across and after the
            // items.
            const double end = std::max(placed.contentSize.width, placed.contentSize.height);
            for (double from = -50; from < end + 50; from += 13.5) {
                // The four rectangles are a view-sized window slid along x, one slid along y, a
                // small rectangle moved diagonally, and a zero-size rectangle on the line y = 60.
                for (const CGRect& rect :
                     {CGRectMake(from, 0, 200, 200), CGRectMake(0, from, 200, 200),
                      CGRectMake(from, from, 31, 17), CGRectMake(from, 60, 0, 0)}) {
                    // The brute-force answer, in section-then-item order; the search must return
                    // the same paths in the same order.
                    std::vector<NSIndexPath> walked;
                    for (std::size_t section = 0; section < frames.size(); ++section)
                        for (std::size_t item = 0; item < frames[section].size(); ++item)
                            if (CGRectIntersectsRect(frames[section][item], rect))
                                walked.push_back(
                                    {static_cast<long>(section), static_cast<long>(item)});
                    EXPECT_EQ(placed.indexPathsForItemsInRect(rect), walked)
                        << ::testing::PrintToString(rect);
                }
            }
        }
    }
}

// Items of one size land where items sized one by one land: the same list with one item
// of another size at its end, which makes the layout place every item in turn.
TEST(FlowLayoutTest, ItemsOfOneSizeLandWhereItemsPlacedOneByOneLand) {
    const struct {
        const char* name;
        UICollectionViewScrollDirection direction;
        CGSize view;
        CGSize item;
    } cases[] = {
        {"the works row", UICollectionViewScrollDirectionHorizontal, {375, 462.5}, {294, 392.5}},
        {"a vertical grid", UICollectionViewScrollDirectionVertical, {320, 480}, {33.3, 17.7}},
        {"wider than the room", UICollectionViewScrollDirectionVertical, {100, 480}, {130, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UICollectionViewFlowLayout layout;
        layout.setScrollDirection(c.direction);
        layout.setItemSize(c.item);
        layout.setSectionInset(UIEdgeInsetsMake(35, 40.5, 35, 40.5));
        layout.setMinimumLineSpacing(40.5);
        layout.setMinimumInteritemSpacing(10.25);
        // A thousand items give rounding in step-by-step placement room to build up. The extra 1 x
        // 1 item makes sizes unequal, so the second run cannot use the one-size arithmetic.
        constexpr long count = 1000;
        const auto uniform = layout.layoutForItems(c.view, {count});
        const auto oneByOne = layout.layoutForItems(c.view, {count + 1}, [&](const NSIndexPath& p) {
            return p.item == count ? CGSizeMake(1, 1) : c.item;
        });
        for (long item = 0; item < count; ++item) {
            const CGRect a = uniform.frameForItemAtIndexPath({0, item}).value();
            const CGRect b = oneByOne.frameForItemAtIndexPath({0, item}).value();
            // The tolerance is relative, one part in a billion of the coordinate, plus 1e-9 so
            // that coordinates at zero still compare; sizes must match exactly.
            ASSERT_NEAR(a.origin.x, b.origin.x, 1e-9 * std::abs(b.origin.x) + 1e-9) << item;
            ASSERT_NEAR(a.origin.y, b.origin.y, 1e-9 * std::abs(b.origin.y) + 1e-9) << item;
            ASSERT_EQ(a.size, b.size) << item;
        }
        // Past the last item of the only section, and in a section that does not exist, there is
        // no frame.
        EXPECT_EQ(uniform.frameForItemAtIndexPath({0, count}), std::nullopt);
        EXPECT_EQ(uniform.frameForItemAtIndexPath({1, 0}), std::nullopt);
    }
}

// A cell that says which item it was last handed out for.
class PageCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    // Set by cellForItemAtIndexPath each time the cell is handed out; it stays -1 until then.
    long item = -1;
};

// A horizontal pager of `pages` pages as wide as the window, counting what it is asked.
class Pager : public UICollectionViewController {
public:
    // The layout is built before the base constructor runs, so the controller has it from the
    // start.
    Pager() : UICollectionViewController(makeLayout()) {}

    // Pages are 375 x 300 with no line spacing, so page n starts at x = 375 n. Only one 300-tall
    // item fits in a 300-tall column, so the content width is 375 times the page count.
    static std::shared_ptr<UICollectionViewFlowLayout> makeLayout() {
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
        layout->setMinimumLineSpacing(0);
        layout->setItemSize(CGSizeMake(375, 300));
        return layout;
    }

    // Paging makes a released swipe settle on a page. The factory registered under "PAGE" counts
    // every cell it builds, so reuse shows up as made staying low.
    void viewDidLoad() override {
        collectionView()->setPagingEnabled(true);
        collectionView()->registerClass(
            [this](const CGRect& frame) {
                ++made;
                return std::make_shared<PageCell>(frame);
            },
            "PAGE");
    }
    long numberOfItemsInSection(UICollectionView&, long) override {
        // Counts how often the view asks for its item count; a reload shows as a second ask.
        ++counted;
        return pages;
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                 const NSIndexPath& path) override {
        // Records, in order, each item the view asks a cell for.
        asked.push_back(path.item);
        auto cell = std::static_pointer_cast<PageCell>(
            view.dequeueReusableCellWithReuseIdentifier("PAGE", path));
        cell->item = path.item;
        return cell;
    }
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) override {
        selected.push_back(path.item);
    }
    void scrollViewDidScroll(UIScrollView& scrollView) override {
        offsets.push_back(scrollView.contentOffset().x);
    }

    // The count the next numberOfItemsInSection returns; tests change it before reloadData.
    long pages = 4;
    // Only cells built by the registered factory are counted, not reused ones.
    int made = 0;
    int counted = 0;
    std::vector<long> asked;
    std::vector<long> selected;
    std::vector<double> offsets;
};

class CollectionViewTest : public HeadlessTest {
protected:
    // The frame sits 100 points down the window, so the pager spans window y 100 to 400 and the
    // touches below at y 250 land on it. runPending lets the first layout happen, which counts
    // items once and asks for page 0.
    void SetUp() override {
        HeadlessTest::SetUp();
        pager_ = std::make_shared<Pager>();
        pager_->view()->setFrame(CGRectMake(0, 100, 375, 300));
        window().addSubview(pager_->view());
        runPending();
    }

    std::shared_ptr<UICollectionView> view() { return pager_->collectionView(); }
    // Pages of the visible cells, read from the item each PageCell was last set up for, in the
    // order visibleCells returns.
    std::vector<long> visibleItems() {
        std::vector<long> items;
        for (const auto& cell : view()->visibleCells())
            items.push_back(std::static_pointer_cast<PageCell>(cell)->item);
        return items;
    }

    std::shared_ptr<Pager> pager_;
};

TEST_F(CollectionViewTest, AsksForCellsAsTheyComeIntoViewAndReusesThoseThatLeft) {
    EXPECT_EQ(pager_->counted, 1);
    EXPECT_EQ(pager_->asked, (std::vector<long>{0}));
    EXPECT_EQ(view()->contentSize(), CGSizeMake(4 * 375, 300));
    const auto first = view()->cellForItemAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame(), CGRectMake(0, 0, 375, 300));
    EXPECT_EQ(first->reuseIdentifier(), "PAGE");

    // Part way: page 1 is asked for during the swipe, and both pages show.
    window().sendTouch(UITouchPhaseBegan, CGPointMake(300, 250));
    // Moving the finger 100 points left scrolls to offset 100. The visible range 100 to 475 now
    // overlaps page 1 at 375 to 750, so page 1 is asked for before the touch ends.
    window().sendTouch(UITouchPhaseMoved, CGPointMake(200, 250));
    EXPECT_EQ(pager_->asked, (std::vector<long>{0, 1}));
    EXPECT_EQ(visibleItems(), (std::vector<long>{0, 1}));
    window().sendTouch(UITouchPhaseMoved, CGPointMake(100, 250));
    // The finger has moved 200 points in all. After release and a second on the clock the pager is
    // expected to rest exactly on page 1, with page 0's cell out of the view hierarchy.
    window().sendTouch(UITouchPhaseEnded, CGPointMake(100, 250));
    advance(1);
    EXPECT_EQ(view()->contentOffset(), CGPointMake(375, 0));
    EXPECT_EQ(visibleItems(), (std::vector<long>{1}));
    EXPECT_EQ(first->superview(), nullptr) << "page 0 left the view";

    // Another swipe brings page 2, asked for once. With only two cells ever made, page 2 is shown
    // in the cell page 0 had.
    drag(*view(), -250, 0);
    advance(1);
    EXPECT_EQ(pager_->asked, (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(view()->cellForItemAtIndexPath({0, 2}), first) << "the cell of page 0 came back";
    EXPECT_EQ(pager_->made, 2);
    // cellForItemAtIndexPath answers only for shown items, and indexPathForCell follows a cell to
    // its current item; a null cell gives no path.
    EXPECT_EQ(view()->cellForItemAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(view()->indexPathForCell(first.get()), (NSIndexPath{0, 2}));
    EXPECT_EQ(view()->indexPathForCell(nullptr), std::nullopt);
}

TEST_F(CollectionViewTest, ProgramOffsetBringsThePageInAndIsReportedLikeAScroll) {
    // Setting the offset directly lays out page 2 and calls scrollViewDidScroll once with the new
    // x, 2 * 375 = 750.
    view()->setContentOffset(CGPointMake(2 * 375, 0));
    EXPECT_EQ(pager_->offsets, (std::vector<double>{750}));
    EXPECT_EQ(visibleItems(), (std::vector<long>{2}));
}

// reloadData only marks the view, and the data source is asked again when pending work runs. With
// one page the content shrinks to 375 wide and the shown cell is reused, so made stays at 1. A
// reload with zero pages leaves nothing shown.
TEST_F(CollectionViewTest, ReloadAsksAgainAtTheNextLayout) {
    pager_->pages = 1;
    pager_->asked.clear();
    view()->reloadData();
    EXPECT_TRUE(pager_->asked.empty());
    runPending();
    EXPECT_EQ(pager_->counted, 2);
    EXPECT_EQ(pager_->asked, (std::vector<long>{0}));
    EXPECT_EQ(view()->contentSize(), CGSizeMake(375, 300));
    EXPECT_EQ(pager_->made, 1) << "the shown cell was handed out again";

    pager_->pages = 0;
    view()->reloadData();
    runPending();
    EXPECT_TRUE(view()->visibleCells().empty());
}

// The label is not a control, so a tap on it reaches the cell and selects item 0. The button takes
// its own tap, and a drag that starts on the label scrolls instead of selecting.
TEST_F(CollectionViewTest, TapOnACellSelectsItButNotOnAControlInIt) {
    const auto cell = view()->cellForItemAtIndexPath({0, 0});
    auto label = std::make_shared<UILabel>(CGRectMake(10, 10, 100, 20));
    auto button = std::make_shared<UIButton>(CGRectMake(200, 200, 60, 60));
    cell->contentView()->addSubview(label);
    cell->contentView()->addSubview(button);

    tap(*label);
    EXPECT_EQ(pager_->selected, (std::vector<long>{0}));
    tap(*button);
    EXPECT_EQ(pager_->selected, (std::vector<long>{0}));
    drag(*label, -100, 0);
    EXPECT_EQ(pager_->selected, (std::vector<long>{0})) << "a swipe selects nothing";
}

TEST_F(CollectionViewTest, UnknownIdentifierGivesAPlainCell) {
    // Nothing is registered for "NONE", yet a cell still comes back, framed for item 1 at x 375
    // and carrying the identifier it was asked for.
    const auto cell = view()->dequeueReusableCellWithReuseIdentifier("NONE", {0, 1});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame(), CGRectMake(375, 0, 375, 300));
    EXPECT_EQ(cell->reuseIdentifier(), "NONE");
}

// The delegate sizes item 1 at 100 wide and returns nullopt for the rest, which keep the layout's
// 375: 3 * 375 + 100 = 1225. The controller is laid out directly, outside the window.
TEST_F(CollectionViewTest, DelegateMaySizeEachItem) {
    class Sized : public Pager {
    public:
        std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewFlowLayout&,
                                                     const NSIndexPath& path) override {
            if (path.item == 1)
                return CGSizeMake(100, 300);
            return std::nullopt;
        }
    };
    auto sized = std::make_shared<Sized>();
    sized->view()->setFrame(CGRectMake(0, 0, 375, 300));
    sized->view()->layoutIfNeeded();
    EXPECT_EQ(sized->collectionView()->contentSize(), CGSizeMake(3 * 375 + 100, 300));
}

// A cell made from a layout file, whose button's action "again:" it names.
class ReloadCell : public UICollectionViewCell, public UINibActionTarget {
public:
    using UICollectionViewCell::UICollectionViewCell;
    // Any other name gets an empty action, so the nib's "missing:" connects to nothing; "again:"
    // records the control that sent it.
    UIControl::Action actionNamed(const std::string& name) override {
        if (name != "again:")
            return {};
        return [this](UIControl& sender) { senders.push_back(&sender); };
    }
    std::vector<UIControl*> senders;
};

TEST_F(CollectionViewTest, LayoutFileBuildsACellAndConnectsItsAction) {
    // Registering the class under the name used in the JSON lets the nib build a ReloadCell as its
    // root view.
    NSClassRegistry<UIView, const CGRect&>::registerClass<ReloadCell>("ReloadCell");
    auto nib = std::make_shared<UINib>(nlohmann::json::parse(R"({
        "class": "ReloadCell",
        "backgroundColor": [255, 255, 255],
        "subviews": [
            {"class": "UIImageView", "frame": [10, 20, 30, 40], "contentMode": "center"},
            {"class": "UILabel", "name": "hint", "text": "加载失败", "fontSize": 15,
             "textColor": [152, 152, 152], "textAlignment": "center"},
            {"class": "UIButton", "name": "again", "title": "重新加载", "action": "again:"},
            {"class": "UIButton", "frame": [0, 0, 10, 10], "action": "missing:"},
            {"class": "NoSuchView"}
        ],
        "constraints": ["H:|-20-[hint]-20-|", "V:|-100-[hint(==20)]-10-[again(==44)]",
                        "H:|-50-[again]-50-|"]
    })"));
    view()->registerNib(nib, "RELOAD");
    const auto cell = std::dynamic_pointer_cast<ReloadCell>(
        view()->dequeueReusableCellWithReuseIdentifier("RELOAD", {0, 0}));
    ASSERT_NE(cell, nullptr);
    // The cell takes item 0's frame, and [255, 255, 255] reads as white.
    EXPECT_EQ(cell->frame(), CGRectMake(0, 0, 375, 300));
    EXPECT_EQ(cell->backgroundColor(), UIColor::whiteColor());
    const auto content = cell->contentView()->subviews();
    ASSERT_EQ(content.size(), 4u) << "the unknown class is left out";
    EXPECT_EQ(content[0]->frame(), CGRectMake(10, 20, 30, 40));
    EXPECT_EQ(content[0]->contentMode(), UIViewContentModeCenter);
    const auto hint = std::dynamic_pointer_cast<UILabel>(content[1]);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "加载失败");
    EXPECT_EQ(hint->font().pointSize(), 15);
    EXPECT_EQ(hint->textAlignment(), NSTextAlignmentCenter);

    // Constraints apply only at layout. In the 375-wide cell, 20-point margins make the hint 335
    // wide at y 100 and 20 tall. The button sits 10 below it at y 130, 44 tall and 275 wide
    // between 50-point margins.
    cell->layoutIfNeeded();
    EXPECT_EQ(hint->frame(), CGRectMake(20, 100, 335, 20));
    const auto again = std::dynamic_pointer_cast<UIButton>(content[2]);
    EXPECT_EQ(again->frame(), CGRectMake(50, 130, 275, 44));
    // Firing the touch-up event runs the action the cell returned for "again:", which records the
    // button.
    again->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(cell->senders, (std::vector<UIControl*>{again.get()}));

    // Asking for a layout by a name with no file gives null.
    EXPECT_EQ(UINib::nibWithNibName("no-such-layout-file"), nullptr);
}

} // namespace
