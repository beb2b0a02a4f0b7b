#pragma once

#include "platform/ui/UIScrollViewDelegate.h"
#include "platform/ui/collections/NSIndexPath.h"

namespace platform {

class UICollectionView;

// Told of taps on a collection view's items and of its scrolling; held weakly.
class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    // A finger went down and came up on the item's cell without the view scrolling.
    virtual void didSelectItemAtIndexPath(UICollectionView& collectionView,
                                          const NSIndexPath& indexPath);
};

} // namespace platform
