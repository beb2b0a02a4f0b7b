/*
 * Shows only the cells whose layout frames meet the scroll view's bounds. updateCells runs on each
 * layout and each content offset change. It reloads counts when flagged, and asks the flow layout
 * for every frame when the data or the bounds size changed. It then recycles cells that left the
 * bounds into queues per reuse identifier, and asks the data source for cells of items newly in
 * view. Dequeueing serves those queues first, then a registered factory or nib. A tap counts only
 * when the same item is under both the touch's start and end.
 */
#include "platform/ui/collections/UICollectionView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UITouch.h"

namespace platform {

long UICollectionViewDataSource::numberOfSectionsInCollectionView(UICollectionView&) {
    // By default, a single section.
    return 1;
}

void UICollectionViewDelegate::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}

std::optional<CGSize> UICollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(
    UICollectionView&, UICollectionViewFlowLayout&, const NSIndexPath&) {
    return std::nullopt;
}

UICollectionView::UICollectionView(const CGRect& frame,
                                   std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame),
      layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {
    setBackgroundColor(UIColor::blackColor());
}

void UICollectionView::setDataSource(
    const std::shared_ptr<UICollectionViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
    delegate_ = delegate;
    UIScrollView::setDelegate(delegate);
}

void UICollectionView::registerClass(CellFactory factory, const std::string& identifier) {
    // Each identifier keeps one cell source: registering one kind erases the other kind's entry.
    nibs_.erase(identifier);
    classes_[identifier] = std::move(factory);
}

void UICollectionView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier) {
    classes_.erase(identifier);
    nibs_[identifier] = std::move(nib);
}

std::shared_ptr<UICollectionViewCell>
UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                         const NSIndexPath& indexPath) {
    // The frame comes from the last layout; an item not yet placed gets a zero rect.
    const CGRect frame = frameOf(indexPath).value_or(CGRectZero);
    auto& queue = reusable_[identifier];
    if (!queue.empty()) {
        // The cell enqueued last is reused first.
        auto cell = queue.back();
        queue.pop_back();
        cell->setFrame(frame);
        return cell;
    }
    std::shared_ptr<UICollectionViewCell> cell;
    // An empty factory counts as unregistered.
    if (const auto it = classes_.find(identifier); it != classes_.end() && it->second) {
        cell = it->second(frame);
    } else if (const auto nib = nibs_.find(identifier); nib != nibs_.end() && nib->second) {
        // A nib whose root is not a cell gives null, which falls through to a plain cell below.
        cell = std::dynamic_pointer_cast<UICollectionViewCell>(nib->second->instantiate());
        if (cell)
            cell->setFrame(frame);
    }
    if (!cell) {
        NSLog("UICollectionView: nothing makes cells of " + identifier);
        cell = std::make_shared<UICollectionViewCell>(frame);
    }
    // enqueue files the cell under this identifier when it leaves view.
    cell->setReuseIdentifier(identifier, {});
    return cell;
}

void UICollectionView::reloadData() {
    // Only flags the reload; several reloads before a layout cost one round of count queries.
    needsReload_ = true;
    setNeedsLayout();
}

std::shared_ptr<UICollectionViewCell>
UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) const {
    const auto it = visible_.find(indexPath);
    return it != visible_.end() ? it->second : nullptr;
}

std::optional<NSIndexPath>
UICollectionView::indexPathForCell(const UICollectionViewCell* cell) const {
    // Linear over the visible cells; a cell out of view gives nullopt.
    for (const auto& [path, visible] : visible_)
        if (visible.get() == cell)
            return path;
    return std::nullopt;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    for (const auto& [path, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

std::optional<CGRect> UICollectionView::frameOf(const NSIndexPath& indexPath) const {
    return placed_.frameForItemAtIndexPath(indexPath);
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    updateCells();
}

void UICollectionView::contentOffsetDidChange() {
    updateCells();
}

void UICollectionView::enqueue(const std::shared_ptr<UICollectionViewCell>& cell) {
    cell->removeFromSuperview();
    reusable_[cell->reuseIdentifier()].push_back(cell);
}

void UICollectionView::updateCells() {
    // Guards against updateCells re-entering itself through calls made during the pass, such as
    // contentOffsetDidChange.
    if (updating_)
        return;
    updating_ = true;
    // Keeps the view alive for the pass even if a callback drops its other owners.
    const auto keep = weak_from_this().lock();
    const auto source = dataSource_.lock();
    const CGSize size = bounds().size;

    // Only a bounds size change forces a new layout; a change of offset alone reuses the frames.
    bool relayout = size != placedSize_;
    if (needsReload_) {
        needsReload_ = false;
        relayout = true;
        // Every visible cell goes back to the queues, so the data source supplies each cell again.
        for (const auto& [path, cell] : visible_)
            enqueue(cell);
        visible_.clear();
        counts_.clear();
        // Without a data source the counts stay empty, and so does the layout.
        if (source) {
            const long sections = source->numberOfSectionsInCollectionView(*this);
            for (long section = 0; section < sections; ++section)
                counts_.push_back(source->numberOfItemsInSection(*this, section));
        }
    }
    if (relayout) {
        placedSize_ = size;
        const auto sizer =
            std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate_.lock());
        UICollectionViewFlowLayout::ItemSize sizeForItem;
        if (sizer)
            sizeForItem = [&](const NSIndexPath& path) {
                return sizer->sizeForItemAtIndexPath(*this, *layout_, path)
                    .value_or(layout_->itemSize());
            };
        placed_ = layout_->layoutForItems(size, counts_, sizeForItem);
        setContentSize(placed_.contentSize);
        // Cells already shown move to their items' new frames.
        for (const auto& [path, cell] : visible_)
            if (const auto frame = frameOf(path))
                cell->setFrame(*frame);
    }

    const CGRect visibleRect = bounds();
    // Drops cells whose item has no frame or lies outside the bounds: with bounds spanning y
    // 0–500, an item at y 520–620 is enqueued.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const auto frame = frameOf(it->first);
        if (frame && CGRectIntersectsRect(*frame, visibleRect)) {
            ++it;
            continue;
        }
        enqueue(it->second);
        it = visible_.erase(it);
    }
    for (const NSIndexPath& path : placed_.indexPathsForItemsInRect(visibleRect)) {
        if (visible_.count(path) != 0)
            continue;
        const CGRect frame = *frameOf(path);
        auto cell = source ? source->cellForItemAtIndexPath(*this, path) : nullptr;
        if (!cell)
            cell = std::make_shared<UICollectionViewCell>(frame);
        // Set again because a cell the data source made without dequeueing may have any frame.
        cell->setFrame(frame);
        // Cells stay below any other view that the app lays over the content.
        if (cell->superview().get() != this)
            insertSubview(cell, 0);
        visible_[path] = cell;
    }
    updating_ = false;
}

std::optional<NSIndexPath> UICollectionView::itemAt(CGPoint point) const {
    // On overlapping frames, the lowest index path wins, since the map is ordered.
    for (const auto& [path, cell] : visible_)
        if (CGRectContainsPoint(cell->frame(), point))
            return path;
    return std::nullopt;
}

void UICollectionView::touchesBegan(const UITouch& touch) {
    touched_ = itemAt(touch.locationInView(this));
}

void UICollectionView::touchesMoved(const UITouch&) {}

void UICollectionView::touchesEnded(const UITouch& touch) {
    const auto touched = touched_;
    touched_.reset();
    // Releasing over another item, or over none, selects nothing.
    if (!touched || itemAt(touch.locationInView(this)) != touched)
        return;
    if (auto delegate = delegate_.lock())
        delegate->didSelectItemAtIndexPath(*this, *touched);
}

void UICollectionView::touchesCancelled(const UITouch&) {
    // Clearing it means a later touchesEnded without a new touchesBegan selects nothing.
    touched_.reset();
}

} // namespace platform
