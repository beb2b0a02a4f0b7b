#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>

namespace platform {

namespace {
// Room left over by floating-point sums still counts as a fit.
constexpr double kFitTolerance = 1e-9;
} // namespace

UICollectionViewFlowLayout::Layout
UICollectionViewFlowLayout::layoutForItems(CGSize viewSize, const std::vector<long>& itemCounts,
                                           const ItemSize& sizeForItem) const {
    // "Along" runs in the scroll direction, "across" at right angles to it.
    const bool horizontal = direction_ == UICollectionViewScrollDirectionHorizontal;
    const auto along = [&](CGSize s) { return horizontal ? s.width : s.height; };
    const auto across = [&](CGSize s) { return horizontal ? s.height : s.width; };
    const UIEdgeInsets in = sectionInset_;
    const double acrossStart = horizontal ? in.top : in.left;
    const double acrossEnd = horizontal ? in.bottom : in.right;
    const double alongStart = horizontal ? in.left : in.top;
    const double alongEnd = horizontal ? in.right : in.bottom;
    const double room = across(viewSize) - acrossStart - acrossEnd;

    Layout layout;
    double position = 0;
    for (std::size_t section = 0; section < itemCounts.size(); ++section) {
        const long count = std::max(0L, itemCounts[section]);
        std::vector<CGRect> frames(static_cast<std::size_t>(count));
        if (count > 0) {
            position += alongStart;
            std::vector<std::pair<long, CGSize>> line;
            double used = 0;
            const auto closeLine = [&] {
                double depth = 0;
                for (const auto& [item, size] : line)
                    depth = std::max(depth, along(size));
                double offset = acrossStart;
                for (const auto& [item, size] : line) {
                    const double a = position + (depth - along(size)) / 2;
                    frames[static_cast<std::size_t>(item)] =
                        horizontal ? CGRectMake(a, offset, size.width, size.height)
                                   : CGRectMake(offset, a, size.width, size.height);
                    offset += across(size) + interitemSpacing_;
                }
                position += depth;
                line.clear();
                used = 0;
            };
            for (long item = 0; item < count; ++item) {
                const NSIndexPath path{static_cast<long>(section), item};
                const CGSize size = sizeForItem ? sizeForItem(path) : itemSize_;
                if (!line.empty() &&
                    used + interitemSpacing_ + across(size) > room + kFitTolerance) {
                    closeLine();
                    position += lineSpacing_;
                }
                used += (line.empty() ? 0 : interitemSpacing_) + across(size);
                line.emplace_back(item, size);
            }
            closeLine();
            position += alongEnd;
        }
        layout.frames.push_back(std::move(frames));
    }
    layout.contentSize =
        horizontal ? CGSizeMake(position, viewSize.height) : CGSizeMake(viewSize.width, position);
    return layout;
}

} // namespace platform
