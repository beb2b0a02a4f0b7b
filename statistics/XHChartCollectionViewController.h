#pragma once

#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/collections/UICollectionViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pager of the statistics screen: four chart pages side by side (reading quantity,
// share ratio, heat propagation, spread level). A page asks for its statistic every time
// it is handed out, with the time choice that the screen keeps for it; the screen hears
// of each change of the page in view.
class XHChartCollectionViewController : public platform::UICollectionViewController {
public:
    static constexpr long kPages = 4;

    // The time choices of pages 0 to 2 as decimal text, shared with the screen that
    // changes them in place.
    using TimeCodes = std::shared_ptr<std::vector<std::string>>;
    using ContenIndex = std::function<void(long page)>;
    // The page cell kinds, found by name and made with their item's frame.
    using CellRegistry =
        platform::NSClassRegistry<platform::UICollectionViewCell, platform::CGRect>;

    explicit XHChartCollectionViewController(
        std::shared_ptr<platform::UICollectionViewFlowLayout> layout);

    const std::optional<std::string>& nameID() const { return nameID_; }
    void setNameID(std::optional<std::string> nameID) { nameID_ = std::move(nameID); }
    const TimeCodes& timeArr() const { return timeArr_; }
    void setTimeArr(TimeCodes timeArr) { timeArr_ = std::move(timeArr); }
    const ContenIndex& contenIndex() const { return contenIndex_; }
    void setContenIndex(ContenIndex contenIndex) { contenIndex_ = std::move(contenIndex); }
    // The names of the page cell kinds, in page order.
    const std::vector<std::string>& array();

    void viewDidLoad() override;
    long numberOfSectionsInCollectionView(platform::UICollectionView& collectionView) override;
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell>
    cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                           const platform::NSIndexPath& indexPath) override;
    // Reports the page once the offset has passed the middle between two pages.
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

    // Shows page p at once; the move is reported like a scroll.
    void setContentOffsex(long page);

    // The page that offset x shows on a pager `width` wide: the nearest page, modulo 4
    // with the sign of x. Absent while the width is 0.
    static std::optional<long> pageForOffset(double x, double width);
    // Puts the four page cell kinds into the registry; safe to call again.
    static void registerPageCells();

private:
    // The choice of time-coded page `index` as an integer; 0 where there is none.
    long timeAt(std::size_t index) const;

    long currIndex_ = 0;
    std::optional<std::string> nameID_;
    TimeCodes timeArr_;
    ContenIndex contenIndex_;
    std::vector<std::string> array_;
};
