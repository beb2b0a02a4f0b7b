#pragma once

#include "platform/ui/UIScrollView.h"
#include "platform/ui/collections/UICollectionViewCell.h"
#include "platform/ui/collections/UICollectionViewDataSource.h"
#include "platform/ui/collections/UICollectionViewDelegateFlowLayout.h"
#include "platform/ui/collections/UICollectionViewFlowLayout.h"
#include "platform/ui/collections/UINib.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A scroll view of items placed by a flow layout. It asks its data source for the counts
// on its first layout and after each reloadData (which takes effect at the next layout),
// and for an item's cell whenever the item's frame comes to overlap the visible bounds,
// also part way during a scroll. Cells that leave the visible bounds are taken out and
// kept for dequeueing under their reuse identifier. A tap on a cell (down and up on it
// without scrolling) tells the delegate. Data source and delegate are held weakly; a
// UICollectionViewDelegateFlowLayout delegate may size each item.
class UICollectionView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>(const CGRect& frame)>;

    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);

    const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const {
        return layout_;
    }
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);

    // New cells under `identifier` come from the factory, or from the layout file (whose
    // root must be a cell); a later registration replaces an earlier one.
    void registerClass(CellFactory factory, const std::string& identifier);
    void registerNib(std::shared_ptr<UINib> nib, const std::string& identifier);
    // A cell that left the view, or a new one made with the item's frame. An identifier
    // that was never registered gives a plain cell (and a log line).
    std::shared_ptr<UICollectionViewCell>
    dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                           const NSIndexPath& indexPath);

    void reloadData();
    // Visible cells only.
    std::shared_ptr<UICollectionViewCell>
    cellForItemAtIndexPath(const NSIndexPath& indexPath) const;
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell* cell) const;
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;

    void layoutSubviews() override;
    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

protected:
    void contentOffsetDidChange() override;

private:
    void updateCells();
    void enqueue(const std::shared_ptr<UICollectionViewCell>& cell);
    std::optional<CGRect> frameOf(const NSIndexPath& indexPath) const;
    std::optional<NSIndexPath> itemAt(CGPoint point) const;

    std::shared_ptr<UICollectionViewFlowLayout> layout_;
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> classes_;
    std::map<std::string, std::shared_ptr<UINib>> nibs_;
    std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> reusable_;
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> visible_;
    std::vector<long> counts_;
    UICollectionViewFlowLayout::Layout placed_;
    CGSize placedSize_;
    bool needsReload_ = true;
    bool updating_ = false;
    std::optional<NSIndexPath> touched_;
};

} // namespace platform
