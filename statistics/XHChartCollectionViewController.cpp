#include "statistics/XHChartCollectionViewController.h"

#include "statistics/XHHeatPropagetionViewCell.h"
#include "statistics/XHReadingQuantityChartViewCell.h"
#include "statistics/XHShareChartViewCell.h"
#include "statistics/XHSpreadLevelPropagetionViewCell.h"
#include "statistics/charts/ChartRules.h"

using namespace platform;

XHChartCollectionViewController::XHChartCollectionViewController(
    std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UICollectionViewController(std::move(layout)) {}

const std::vector<std::string>& XHChartCollectionViewController::array() {
    if (array_.empty())
        array_ = {"XHReadingQuantityChartViewCell", "XHShareChartViewCell",
                  "XHHeatPropagetionViewCell", "XHSpreadLevelPropagetionViewCell"};
    return array_;
}

void XHChartCollectionViewController::registerPageCells() {
    CellRegistry::registerClass<XHReadingQuantityChartViewCell>("XHReadingQuantityChartViewCell");
    CellRegistry::registerClass<XHShareChartViewCell>("XHShareChartViewCell");
    CellRegistry::registerClass<XHHeatPropagetionViewCell>("XHHeatPropagetionViewCell");
    CellRegistry::registerClass<XHSpreadLevelPropagetionViewCell>(
        "XHSpreadLevelPropagetionViewCell");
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
    for (const auto& name : array())
        pages->registerClass(CellRegistry::classNamed(name), name);
}

long XHChartCollectionViewController::numberOfSectionsInCollectionView(UICollectionView&) {
    return 1;
}

long XHChartCollectionViewController::numberOfItemsInSection(UICollectionView&, long) {
    return kPages;
}

long XHChartCollectionViewController::timeAt(std::size_t index) const {
    if (!timeArr_ || index >= timeArr_->size())
        return 0;
    return chart::integerValue((*timeArr_)[index]);
}

std::shared_ptr<UICollectionViewCell>
XHChartCollectionViewController::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                        const NSIndexPath& indexPath) {
    const auto& names = array();
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= names.size())
        return nullptr;
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(
        names[static_cast<std::size_t>(indexPath.item)], indexPath);
    const std::string id = nameID_.value_or("");
    if (auto reading = std::dynamic_pointer_cast<XHReadingQuantityChartViewCell>(cell))
        reading->refreshWithID(id, timeAt(0));
    else if (auto share = std::dynamic_pointer_cast<XHShareChartViewCell>(cell))
        share->refreshWithID(id, timeAt(1));
    else if (auto heat = std::dynamic_pointer_cast<XHHeatPropagetionViewCell>(cell))
        heat->refreshWithID(id, timeAt(2));
    else if (auto level = std::dynamic_pointer_cast<XHSpreadLevelPropagetionViewCell>(cell))
        level->refreshWithID(id, 0);
    cell->setBackgroundColor(rgb(245, 247, 247));
    return cell;
}

std::optional<long> XHChartCollectionViewController::pageForOffset(double x, double width) {
    if (width == 0)
        return std::nullopt;
    const float p = static_cast<float>(x / width);
    const auto page = static_cast<long>(static_cast<double>(p) + 0.5);
    return page % kPages;
}

void XHChartCollectionViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    const auto page = pageForOffset(scrollView.contentOffset().x, scrollView.bounds().size.width);
    if (!page || *page == currIndex_)
        return;
    if (contenIndex_)
        contenIndex_(*page);
    currIndex_ = *page;
}

void XHChartCollectionViewController::setContentOffsex(long page) {
    if (const auto pages = collectionView())
        pages->setContentOffset(
            CGPointMake(static_cast<double>(page) * pages->bounds().size.width, 0), false);
}
