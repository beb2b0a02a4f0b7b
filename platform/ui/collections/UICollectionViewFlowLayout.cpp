/*
 * Computes item frames for a flow layout and answers frame and rectangle queries from the result.
 * layoutForItems walks the sections in order and advances one running position along the scroll
 * direction. It stores each non-empty section either as a uniform grid (one size, items per line,
 * start and step values) or as explicit frames plus per-line extents. frameForItemAtIndexPath and
 * indexPathsForItemsInRect then read only the returned Layout: they rebuild uniform frames on
 * demand with uniformFrame and search varied sections by their lines.
 */
#include "platform/ui/collections/UICollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Room left over by floating-point sums still counts as a fit.
constexpr double kFitTolerance = 1e-9;

// Sizes that arithmetic can place; others (empty, negative, not finite) are placed item by
// item, as any varied size is.
bool placeableByArithmetic(CGSize size) {
    // Uniform frames are products of line and place indexes with these sizes, so a non-finite or
    // non-positive size would carry into every computed frame and into the line search; such sizes
    // keep explicit frames instead.
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 &&
           size.height > 0;
}

// Along becomes x when scrolling horizontally and y when scrolling vertically; the size passes
// through unchanged.
CGRect frameAt(bool horizontal, double along, double across, CGSize size) {
    return horizontal ? CGRectMake(along, across, size.width, size.height)
                      : CGRectMake(across, along, size.width, size.height);
}

using Section = UICollectionViewFlowLayout::Layout::Section;

// Ceiling of count / perLine: 7 items at 3 per line give 6 / 3 + 1 = 3 lines. This needs count >=
// 1, which every uniform section has because empty sections are never marked uniform; other
// sections report their stored lines.
long lineCount(const Section& section) {
    return section.uniform ? (section.count - 1) / section.perLine + 1
                           : static_cast<long>(section.lines.size());
}

// Line moves along by lineStep and place moves across by itemStep; the centring term is zero
// because layoutForItems sets lineDepth to the item's own depth.
CGRect uniformFrame(const Section& section, bool horizontal, long line, long place) {
    const double depth = horizontal ? section.size.width : section.size.height;
    return frameAt(horizontal,
                   section.lineStart + static_cast<double>(line) * section.lineStep +
                       (section.lineDepth - depth) / 2,
                   section.itemStart + static_cast<double>(place) * section.itemStep, section.size);
}

} // namespace

// Built in one pass: position is the along-coordinate where the next section or line begins, and
// its final value is the content's extent along the scroll direction.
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
    // The across space between the insets; it may be zero or negative, and each line still takes
    // at least one item.
    const double room = across(viewSize) - acrossStart - acrossEnd;

    Layout layout;
    layout.horizontal = horizontal;
    double position = 0;
    for (std::size_t section = 0; section < itemCounts.size(); ++section) {
        Layout::Section placed;
        // Negative counts are treated as empty; an empty section adds neither inset nor lines, so
        // it takes no room.
        placed.count = std::max(0L, itemCounts[section]);
        const long count = placed.count;
        if (count == 0) {
            layout.sections.push_back(std::move(placed));
            continue;
        }
        position += alongStart;

        // Each size is asked for once; sizes are kept only once they differ.
        const auto sizeOf = [&](long item) {
            return sizeForItem ? sizeForItem(NSIndexPath{static_cast<long>(section), item})
                               : itemSize_;
        };
        const CGSize first = sizeOf(0);
        std::vector<CGSize> sizes;
        // sizes stays empty while every item matches item 0. At the first differing item it is
        // back-filled with copies of item 0 and then records every size, so it ends either empty
        // or with count entries. For sizes A, A, B, item 1 is skipped and item 2 assigns two A's,
        // then appends B.
        if (sizeForItem) {
            for (long item = 1; item < count; ++item) {
                const CGSize size = sizeOf(item);
                if (sizes.empty() && size == first)
                    continue;
                if (sizes.empty())
                    sizes.assign(static_cast<std::size_t>(item), first);
                sizes.push_back(size);
            }
        }

        // Uniform only when no size differed and that one size is placeable; equal but unplaceable
        // sizes fall through with sizes filled from first.
        if (sizes.empty() && placeableByArithmetic(first)) {
            // The lines all look alike: the first one tells how many items share a line.
            long perLine = 1;
            double used = across(first);
            // The first item always fits; each further item needs interitemSpacing plus its width.
            // With room 320, item 100 across and spacing 10, the running widths 100, 210 and 320
            // fit and 430 does not, so perLine is 3.
            while (perLine < count &&
                   !(used + interitemSpacing_ + across(first) > room + kFitTolerance)) {
                used += interitemSpacing_ + across(first);
                ++perLine;
            }
            placed.uniform = true;
            placed.size = first;
            placed.perLine = perLine;
            placed.lineStart = position;
            placed.lineDepth = along(first);
            placed.lineStep = along(first) + lineSpacing_;
            placed.itemStart = acrossStart;
            placed.itemStep = across(first) + interitemSpacing_;
            // Skips past all lines: 7 items at 3 per line with depth 100 and line spacing 10 give
            // 2 × 110 + 100 = 320, plus the trailing inset.
            position += static_cast<double>(lineCount(placed) - 1) * placed.lineStep +
                        placed.lineDepth + alongEnd;
            layout.sections.push_back(std::move(placed));
            continue;
        }
        // From here sizes holds one entry per item.
        if (sizes.empty())
            sizes.assign(static_cast<std::size_t>(count), first);

        placed.frames.resize(static_cast<std::size_t>(count));
        auto& frames = placed.frames;
        auto& lines = placed.lines;
        std::vector<std::pair<long, CGSize>> line;
        double used = 0;
        // Places the pending items as one line at position: the line's depth is its deepest item
        // (never below 0), each item is centred on it, and items run across from acrossStart. It
        // then advances position by the depth and empties the line. It reads line.front(), so it
        // must not be called on an empty line.
        const auto closeLine = [&] {
            double depth = 0;
            for (const auto& [item, size] : line)
                depth = std::max(depth, along(size));
            double offset = acrossStart;
            Layout::Line done{line.front().first, static_cast<long>(line.size()),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity()};
            for (const auto& [item, size] : line) {
                const double a = position + (depth - along(size)) / 2;
                frames[static_cast<std::size_t>(item)] = frameAt(horizontal, a, offset, size);
                offset += across(size) + interitemSpacing_;
                // Odd sizes (negative, not a number) must not hide an item from search.
                const double from = std::min(a, a + along(size));
                const double to = std::max(a, a + along(size));
                // A NaN end widens this line's extent to infinity, and the passes after the loop
                // carry that into later reaches and earlier starts.
                done.reachSoFar = std::isnan(to) ? std::numeric_limits<double>::infinity()
                                                 : std::max(done.reachSoFar, to);
                done.startFromHere = std::isnan(from) ? -std::numeric_limits<double>::infinity()
                                                      : std::min(done.startFromHere, from);
            }
            lines.push_back(done);
            position += depth;
            line.clear();
            used = 0;
        };
        for (long item = 0; item < count; ++item) {
            const CGSize size = sizes[static_cast<std::size_t>(item)];
            // A line is closed only when it already holds an item and the next one would overflow,
            // so an item wider than room still gets a line of its own. With room 320, widths 200,
            // 100, 50 and spacing 10, the line reaches 200, then 310, and 370 overflows, so 50
            // starts line two.
            if (!line.empty() && used + interitemSpacing_ + across(size) > room + kFitTolerance) {
                closeLine();
                // Line spacing goes only between lines; the last line is followed by alongEnd
                // instead.
                position += lineSpacing_;
            }
            used += (line.empty() ? 0 : interitemSpacing_) + across(size);
            line.emplace_back(item, size);
        }
        // count > 0 guarantees the last line has an item.
        closeLine();
        position += alongEnd;
        // Negative sizes or spacings can leave a line reaching less far than an earlier one. These
        // prefix-max and suffix-min passes make both values non-decreasing over the lines, which
        // the partition_point searches need.
        for (std::size_t i = 1; i < lines.size(); ++i)
            lines[i].reachSoFar = std::max(lines[i].reachSoFar, lines[i - 1].reachSoFar);
        for (std::size_t i = lines.size(); i-- > 1;)
            lines[i - 1].startFromHere =
                std::min(lines[i - 1].startFromHere, lines[i].startFromHere);
        layout.sections.push_back(std::move(placed));
    }
    // The content spans the view across the scroll direction and the summed position along it.
    layout.contentSize =
        horizontal ? CGSizeMake(position, viewSize.height) : CGSizeMake(viewSize.width, position);
    return layout;
}

// Out-of-range sections count as empty, so callers need one check for both section and item.
long UICollectionViewFlowLayout::Layout::numberOfItemsInSection(long section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    return sections[static_cast<std::size_t>(section)].count;
}

std::optional<CGRect>
UICollectionViewFlowLayout::Layout::frameForItemAtIndexPath(const NSIndexPath& indexPath) const {
    // An invalid section yields 0 items, so any item fails here before sections is indexed.
    if (indexPath.item < 0 || indexPath.item >= numberOfItemsInSection(indexPath.section))
        return std::nullopt;
    const Section& section = sections[static_cast<std::size_t>(indexPath.section)];
    if (section.uniform)
        return uniformFrame(section, horizontal, indexPath.item / section.perLine,
                            indexPath.item % section.perLine);
    return section.frames[static_cast<std::size_t>(indexPath.item)];
}

std::vector<NSIndexPath>
UICollectionViewFlowLayout::Layout::indexPathsForItemsInRect(const CGRect& rect) const {
    std::vector<NSIndexPath> found;
    // Standardizing turns a negative width or height into a positive extent, so min and max give
    // the along span.
    const CGRect r = CGRectStandardize(rect);
    const double from = horizontal ? CGRectGetMinX(r) : CGRectGetMinY(r);
    const double to = horizontal ? CGRectGetMaxX(r) : CGRectGetMaxY(r);
    for (long index = 0; index < numberOfSections(); ++index) {
        const Section& section = sections[static_cast<std::size_t>(index)];
        if (section.uniform) {
            // Line k reaches from lineStart + k * lineStep over lineDepth; one line more on
            // each side absorbs rounding, and each item found is checked on its frame.
            const long lines = lineCount(section);
            long firstLine = 0;
            long lastLine = lines - 1;
            const double step = section.lineStep;
            // Without a finite positive step no line index can be computed, so every line is
            // scanned and each frame tested.
            if (std::isfinite(step) && step > 0) {
                // Line k spans lineStart + k·step to that plus lineDepth, so it can meet [from,
                // to] only between these bounds. With lineStart 0, depth 100, step 110, from 250
                // and to 300: low = floor(150 / 110) − 1 = 0 and high = ceil(300 / 110) + 1 = 4.
                const double low =
                    std::floor((from - section.lineStart - section.lineDepth) / step) - 1;
                const double high = std::ceil((to - section.lineStart) / step) + 1;
                firstLine =
                    low > 0 ? (low < static_cast<double>(lines) ? static_cast<long>(low) : lines)
                            : 0;
                lastLine = high < static_cast<double>(lines - 1)
                               ? (high >= 0 ? static_cast<long>(high) : -1)
                               : lines - 1;
            }
            for (long line = firstLine; line <= lastLine; ++line) {
                const long first = line * section.perLine;
                // The last line may be partial; count − first limits it to items that exist.
                for (long place = 0; place < std::min(section.perLine, section.count - first);
                     ++place)
                    if (CGRectIntersectsRect(uniformFrame(section, horizontal, line, place), r))
                        found.push_back({index, first + place});
            }
            continue;
        }
        // Lines before `first` end before the rectangle; from `last` on they start after it.
        const auto& placed = section.lines;
        // Both predicates hold for a prefix because of the passes in layoutForItems. Items in the
        // lines between are still tested one by one, since the rectangle may miss some of them.
        const auto first = std::partition_point(placed.begin(), placed.end(),
                                                [&](const Line& l) { return l.reachSoFar < from; });
        const auto last = std::partition_point(
            first, placed.end(), [&](const Line& l) { return l.startFromHere <= to; });
        const auto& frames = section.frames;
        for (auto line = first; line != last; ++line)
            for (long item = line->first; item < line->first + line->count; ++item)
                if (static_cast<std::size_t>(item) < frames.size() &&
                    CGRectIntersectsRect(frames[static_cast<std::size_t>(item)], r))
                    found.push_back({index, item});
    }
    return found;
}

} // namespace platform
