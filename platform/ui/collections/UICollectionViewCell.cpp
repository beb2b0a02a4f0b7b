/*
 * Cells make a content view the size of their frame, add it as a subview and refit it to their
 * bounds on each layout.
 */
#include "platform/ui/collections/UICollectionViewCell.h"

namespace platform {

UICollectionViewCell::UICollectionViewCell() : UICollectionViewCell(CGRectZero) {}

UICollectionViewCell::UICollectionViewCell(const CGRect& frame)
    : UIView(frame), contentView_(std::make_shared<UIView>(CGRect{CGPointZero, frame.size})) {
    addSubview(contentView_);
}

void UICollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
}

} // namespace platform
