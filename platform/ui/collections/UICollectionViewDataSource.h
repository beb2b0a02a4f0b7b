#pragma once

#include "platform/ui/collections/NSIndexPath.h"

#include <memory>

namespace platform {

class UICollectionView;
class UICollectionViewCell;

// What a collection view shows; held weakly by it. Counts are asked again after each
// reloadData, cells whenever their item comes into view.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;

    virtual long numberOfSectionsInCollectionView(UICollectionView& collectionView);
    virtual long numberOfItemsInSection(UICollectionView& collectionView, long section) = 0;
    // Usually a cell dequeued from the collection view; null shows an empty cell.
    virtual std::shared_ptr<UICollectionViewCell>
    cellForItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) = 0;
};

} // namespace platform
