#pragma once

#include "platform/components/ProgressOverlay.h"
#include "platform/ui/collections/UICollectionViewController.h"
#include "service/CellModel.h"

#include <memory>
#include <optional>
#include <vector>

// The works grid: one row of cards for the signed-in user's works, loaded from the works
// service on first appearance and on each reload, one load at a time, with a progress
// overlay while online. A failed load shows the reload card, a user without works the
// no-works card. A work card opens the work's statistics, its preview button the preview.
class ExcellentCaseCollectionViewController : public platform::UICollectionViewController {
public:
    using Items = std::optional<std::vector<std::shared_ptr<CellModel>>>;

    // The id of the item that stands for a failed load.
    static constexpr const char* kReloadId = "-1";

    // initWithCollectionViewLayout
    explicit ExcellentCaseCollectionViewController(
        std::shared_ptr<platform::UICollectionViewFlowLayout> layout);

    // Registers the three kinds of card.
    void viewDidLoad() override;
    // Loads the list when none is held.
    void viewWillAppear(bool animated) override;

    // Drops the list and loads it again (unless a load is still running, whose answer
    // then sets the list).
    void reload();
    // The list held; starts a load first when none is held and none runs. Absent while
    // the load runs.
    const Items& dataArray();
    // The overlay, made by the first load.
    const std::shared_ptr<platform::ProgressOverlay>& MB() const { return MB_; }
    void setMB(std::shared_ptr<platform::ProgressOverlay> v) { MB_ = std::move(v); }
    void setDataArray(Items v) { dataArray_ = std::move(v); }

    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell>
    cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                           const platform::NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                  const platform::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<ExcellentCaseCollectionViewController> self();
    void startLoad();
    void loadFinished(Items items, bool failed);
    // Makes the list absent.
    void dropList();
    // The item at `row` of the list held; null when there is none.
    std::shared_ptr<CellModel> itemAt(long row) const;
    void openPreview(const std::shared_ptr<CellModel>& item);

    std::shared_ptr<platform::ProgressOverlay> MB_;
    Items dataArray_;
    bool loading_ = false;
};
