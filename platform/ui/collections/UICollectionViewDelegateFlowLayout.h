#pragma once

#include "platform/graphics/CGSize.h"
#include "platform/ui/collections/UICollectionViewDelegate.h"

#include <optional>

namespace platform {

class UICollectionViewFlowLayout;

// A collection view delegate that may size each item of a flow layout.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    // None: the layout's itemSize.
    virtual std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& collectionView,
                                                         UICollectionViewFlowLayout& layout,
                                                         const NSIndexPath& indexPath);
};

} // namespace platform
