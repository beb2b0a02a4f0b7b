/*
 * Lays out a flow of items. Each section's items fill lines across the view and wrap when the next
 * one would overflow the room between the across insets. Lines stack in the scroll direction with
 * lineSpacing between them, and sectionInset surrounds each non-empty section. Each line also
 * records bounds on how far back and forward the lines reach, so that indexPathsForItemsInRect can
 * binary-search for lines before testing frames. The content size is the total extent along the
 * scroll direction by the view's own size across.
 */
#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    // For example, a vertical layout 320 wide with left and right insets of 10 leaves 300.
    const double room = across(viewSize) - acrossStart - acrossEnd;

    Layout layout;
    layout.horizontal = horizontal;
    double position = 0;
    for (std::size_t section = 0; section < itemCounts.size(); ++section) {
        // A negative count counts as empty. An empty section adds no insets and no lines but still
        // gets an empty frames entry, so section indices line up.
        const long count = std::max(0L, itemCounts[section]);
        std::vector<CGRect> frames(static_cast<std::size_t>(count));
        std::vector<Layout::Line> lines;
        if (count > 0) {
            position += alongStart;
            std::vector<std::pair<long, CGSize>> line;
            double used = 0;
            const auto closeLine = [&] {
                // A line's depth is its deepest item; each item is centred along the line within
                // that depth.
                double depth = 0;
                for (const auto& [item, size] : line)
                    depth = std::max(depth, along(size));
                double offset = acrossStart;
                // The line starts with its first item and count, and open bounds that each placed
                // item narrows.
                Layout::Line placed{line.front().first, static_cast<long>(line.size()),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::infinity()};
                for (const auto& [item, size] : line) {
                    const double a = position + (depth - along(size)) / 2;
                    const CGRect frame = horizontal
                                             ? CGRectMake(a, offset, size.width, size.height)
                                             : CGRectMake(offset, a, size.width, size.height);
                    frames[static_cast<std::size_t>(item)] = frame;
                    // Items pack from acrossStart; leftover room stays at the far end of the line.
                    offset += across(size) + interitemSpacing_;
                    // Odd sizes (negative, not a number) must not hide an item from search.
                    const double from = std::min(a, a + along(size));
                    const double to = std::max(a, a + along(size));
                    placed.reachSoFar = std::isnan(to) ? std::numeric_limits<double>::infinity()
                                                       : std::max(placed.reachSoFar, to);
                    placed.startFromHere = std::isnan(from)
                                               ? -std::numeric_limits<double>::infinity()
                                               : std::min(placed.startFromHere, from);
                }
                lines.push_back(placed);
                position += depth;
                line.clear();
                used = 0;
            };
            for (long item = 0; item < count; ++item) {
                const NSIndexPath path{static_cast<long>(section), item};
                const CGSize size = sizeForItem ? sizeForItem(path) : itemSize_;
                // A line's first item is always placed, even if it alone overflows the room. With
                // room 300, items 100 wide and spacing 10, used goes 100, then 210, then 320 >
                // 300, so the third item starts a new line.
                if (!line.empty() &&
                    used + interitemSpacing_ + across(size) > room + kFitTolerance) {
                    closeLine();
                    position += lineSpacing_;
                }
                used += (line.empty() ? 0 : interitemSpacing_) + across(size);
                line.emplace_back(item, size);
            }
            // Closes the last line, which is never empty here because count > 0.
            closeLine();
            position += alongEnd;
        }
        // A running maximum: reachSoFar becomes the furthest end of this line or any line before
        // it. It never decreases, which partition_point needs.
        for (std::size_t i = 1; i < lines.size(); ++i)
            lines[i].reachSoFar = std::max(lines[i].reachSoFar, lines[i - 1].reachSoFar);
        // A running minimum from the end: startFromHere becomes the earliest start of this line or
        // any line after it, so it never decreases either.
        for (std::size_t i = lines.size(); i-- > 1;)
            lines[i - 1].startFromHere =
                std::min(lines[i - 1].startFromHere, lines[i].startFromHere);
        layout.frames.push_back(std::move(frames));
        layout.lines.push_back(std::move(lines));
    }
    layout.contentSize =
        horizontal ? CGSizeMake(position, viewSize.height) : CGSizeMake(viewSize.width, position);
    return layout;
}

std::vector<NSIndexPath>
UICollectionViewFlowLayout::Layout::indexPathsForItemsInRect(const CGRect& rect) const {
    std::vector<NSIndexPath> found;
    // Standardized so that a rectangle with negative width or height still gives from ≤ to.
    const CGRect r = CGRectStandardize(rect);
    const double from = horizontal ? CGRectGetMinX(r) : CGRectGetMinY(r);
    const double to = horizontal ? CGRectGetMaxX(r) : CGRectGetMaxY(r);
    for (std::size_t section = 0; section < lines.size() && section < frames.size(); ++section) {
        const auto& placed = lines[section];
        const auto& items = frames[section];
        // Lines before `first` end before the rectangle; from `last` on they start after it.
        const auto first = std::partition_point(placed.begin(), placed.end(),
                                                [&](const Line& l) { return l.reachSoFar < from; });
        // For lines spanning 0–50, 60–110 and 120–170 and a rectangle from 70 to 100: reachSoFar
        // 50, 110, 170 puts first at the second line. startFromHere 60 ≤ 100 and then 120 > 100
        // puts last at the third line, so only the second line's items are tested.
        const auto last = std::partition_point(
            first, placed.end(), [&](const Line& l) { return l.startFromHere <= to; });
        for (auto line = first; line != last; ++line)
            for (long item = line->first; item < line->first + line->count; ++item)
                if (static_cast<std::size_t>(item) < items.size() &&
                    CGRectIntersectsRect(items[static_cast<std::size_t>(item)], r))
                    found.push_back({static_cast<long>(section), item});
    }
    return found;
}

} // namespace platform
