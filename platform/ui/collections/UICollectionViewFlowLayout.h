#pragma once

#include "platform/graphics/CGRect.h"
#include "platform/ui/UIEdgeInsets.h"
#include "platform/ui/collections/NSIndexPath.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {

enum UICollectionViewScrollDirection {
    UICollectionViewScrollDirectionVertical,
    UICollectionViewScrollDirectionHorizontal,
};

// Places a collection view's items in lines, section after section along the scroll
// direction. Within a section, items fill a line across the scroll direction (a row when
// scrolling vertically, a column when horizontally) from the section inset on,
// minimumInteritemSpacing apart, as many as fit (at least one); lines follow each other
// minimumLineSpacing apart and each item is centred on its line's middle. Lines are not
// stretched to fill the width, and an empty section takes no room.
class UICollectionViewFlowLayout {
public:
    struct Layout {
        // Where the items of a line reach along the scroll direction, with the reach of all
        // lines so far and the start of all lines from here on: both only grow from line
        // to line, so a search finds the lines a rectangle meets.
        struct Line {
            long first = 0; // items first .. first + count - 1
            long count = 0;
            double reachSoFar = 0;
            double startFromHere = 0;
        };
        // One section. Items of one size are placed by arithmetic from their line and their
        // place in it, so that a long list keeps nothing per item; items of varied sizes keep
        // their frames and lines.
        struct Section {
            long count = 0;
            bool uniform = false;
            // Uniform sections: the items' size and how many share a line; where the first
            // line starts along and the first item across, and the steps from there.
            CGSize size;
            long perLine = 1;
            double lineStart = 0;
            double lineStep = 0;
            double lineDepth = 0;
            double itemStart = 0;
            double itemStep = 0;
            // Varied sections: every frame, and the lines in order along.
            std::vector<CGRect> frames;
            std::vector<Line> lines;
        };

        std::vector<Section> sections;
        CGSize contentSize;
        bool horizontal = false;

        long numberOfSections() const { return static_cast<long>(sections.size()); }
        long numberOfItemsInSection(long section) const;
        // None for an index path outside the layout.
        std::optional<CGRect> frameForItemAtIndexPath(const NSIndexPath& indexPath) const;
        // The items whose frames meet `rect`, section by section in item order; the cost
        // follows the lines searched and the items found, not the number of items.
        std::vector<NSIndexPath> indexPathsForItemsInRect(const CGRect& rect) const;
    };
    using ItemSize = std::function<CGSize(const NSIndexPath&)>;

    CGSize itemSize() const { return itemSize_; }
    void setItemSize(CGSize size) { itemSize_ = size; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing) { interitemSpacing_ = spacing; }
    UIEdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(UIEdgeInsets inset) { sectionInset_ = inset; }
    UICollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(UICollectionViewScrollDirection direction) { direction_ = direction; }

    // For a view of `viewSize` holding `itemCounts[s]` items in section s; `sizeForItem`
    // (when given) sizes each item in place of itemSize. A section whose items all have one
    // size costs one call of `sizeForItem` per item and no memory per item.
    Layout layoutForItems(CGSize viewSize, const std::vector<long>& itemCounts,
                          const ItemSize& sizeForItem = {}) const;

private:
    CGSize itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    UIEdgeInsets sectionInset_;
    UICollectionViewScrollDirection direction_ = UICollectionViewScrollDirectionVertical;
};

} // namespace platform
