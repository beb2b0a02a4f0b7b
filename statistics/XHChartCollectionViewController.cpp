/*
 * Runs the four-page chart pager, with pageTable as the one source of page order, cell kind names
 * and time codes. viewDidLoad puts every kind into the registry and then into the collection view
 * under its name, and array() hands the same names out in page order. Each time
 * cellForItemAtIndexPath hands out a page, it refreshes that page with the screen's nameID_ and
 * the time stored in the shared timeArr_. Scrolling reaches the screen through contenIndex_, and
 * only when the rounded page differs from currIndex_.
 */
#include "statistics/XHChartCollectionViewController.h"

#include "statistics/XHChartPageCell.h"
#include "statistics/XHHeatPropagetionViewCell.h"
#include "statistics/XHReadingQuantityChartViewCell.h"
#include "statistics/XHShareChartViewCell.h"
#include "statistics/XHSpreadLevelPropagetionViewCell.h"
#include "statistics/charts/ChartRules.h"

#include <iterator>

using namespace platform;

namespace {

// Each instantiation is a plain function pointer, so one table row can carry its own cell type and
// still register it by name.
template <typename Cell> void registerCell(const char* name) {
    XHChartCollectionViewController::CellRegistry::registerClass<Cell>(name);
}

// The pages in order: the cell kind by name, and which of the screen's time codes its
// page asks with (-1: none, it always asks with 0).
struct Page {
    const char* name;
    void (*registerKind)(const char* name);
    int timeCode;
};

// Row order is page order and item order. timeCode is an index into the screen's time codes, so
// pages 0 to 2 read entries 0 to 2.
const Page pageTable[] = {
    {"XHReadingQuantityChartViewCell", &registerCell<XHReadingQuantityChartViewCell>, 0},
    {"XHShareChartViewCell", &registerCell<XHShareChartViewCell>, 1},
    {"XHHeatPropagetionViewCell", &registerCell<XHHeatPropagetionViewCell>, 2},
    {"XHSpreadLevelPropagetionViewCell", &registerCell<XHSpreadLevelPropagetionViewCell>, -1},
};
static_assert(std::size(pageTable) == XHChartCollectionViewController::kPages);

} // namespace

XHChartCollectionViewController::XHChartCollectionViewController(
    std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UICollectionViewController(std::move(layout)) {}

// The table is never empty, so the names are filled on the first call only and later calls return
// the same vector.
const std::vector<std::string>& XHChartCollectionViewController::array() {
    if (array_.empty()) {
        for (const auto& page : pageTable)
            array_.emplace_back(page.name);
    }
    return array_;
}

void XHChartCollectionViewController::registerPageCells() {
    for (const auto& page : pageTable)
        page.registerKind(page.name);
}

void XHChartCollectionViewController::viewDidLoad() {
    UICollectionViewController::viewDidLoad();
    const auto pages = collectionView();
    if (!pages)
        return;
    pages->setPagingEnabled(true);
    pages->setBounces(false);
    pages->setShowsHorizontalScrollIndicator(false);
    // Registered from here, as code that surely runs: a registration at static
    // initialisation in a library may be dropped by the linker.
    registerPageCells();
    // This comes after registerPageCells, so every name is already in the registry when classNamed
    // looks it up.
    for (const auto& name : array())
        pages->registerClass(CellRegistry::classNamed(name), name);
}

long XHChartCollectionViewController::numberOfSectionsInCollectionView(UICollectionView&) {
    return 1;
}

long XHChartCollectionViewController::numberOfItemsInSection(UICollectionView&, long) {
    return kPages;
}

// With no vector, or one too short, the result is 0 (today). For example, {"0","3","8"} at index 2
// gives 8.
long XHChartCollectionViewController::timeAt(std::size_t index) const {
    if (!timeArr_ || index >= timeArr_->size())
        return 0;
    return chart::integerValue((*timeArr_)[index]);
}

std::shared_ptr<UICollectionViewCell>
XHChartCollectionViewController::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                        const NSIndexPath& indexPath) {
    const auto& names = array();
    // An item outside the table gets no cell at all, which guards the pageTable lookup below.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= names.size())
        return nullptr;
    const auto item = static_cast<std::size_t>(indexPath.item);
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(names[item], indexPath);
    const Page& page = pageTable[item];
    // Only chart pages refresh. With times {"0","3","0"}, item 1 refreshes with 3, and item 3
    // (timeCode -1) always refreshes with 0.
    if (auto chartPage = std::dynamic_pointer_cast<XHChartPageCell>(cell)) {
        chartPage->refreshWithID(
            nameID_.value_or(""),
            page.timeCode < 0 ? 0 : timeAt(static_cast<std::size_t>(page.timeCode)));
    }
    cell->setBackgroundColor(rgb(245, 247, 247));
    return cell;
}

std::optional<long> XHChartCollectionViewController::pageForOffset(double x, double width) {
    if (width == 0)
        return std::nullopt;
    // The offset is measured in page widths and rounded half up by adding 0.5 and truncating. On a
    // width of 300, x 440 gives 1.47 and becomes page 1, and x 450 gives 1.5 and becomes page 2.
    // Truncation goes toward zero, so x -300 gives 0. x 1500 gives 5 and becomes 5 % 4 = 1.
    const float pagesScrolled = static_cast<float>(x / width);
    const auto page = static_cast<long>(static_cast<double>(pagesScrolled) + 0.5);
    return page % kPages;
}

void XHChartCollectionViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    const auto page = pageForOffset(scrollView.contentOffset().x, scrollView.bounds().size.width);
    // currIndex_ starts at 0, so the first report only comes when the pager leaves page 0.
    // Repeated scroll events on one page are dropped here.
    if (!page || *page == currIndex_)
        return;
    if (contenIndex_)
        contenIndex_(*page);
    currIndex_ = *page;
}

// The jump is not animated and lands on page × width. Its scroll event then goes through
// scrollViewDidScroll like any other.
void XHChartCollectionViewController::setContentOffsex(long page) {
    if (const auto pages = collectionView())
        pages->setContentOffset(
            CGPointMake(static_cast<double>(page) * pages->bounds().size.width, 0), false);
}
