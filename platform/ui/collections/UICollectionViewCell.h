#pragma once

#include "platform/ui/Passkey.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <utility>

namespace platform {

class UICollectionView;

// One item's view in a collection view. A cell's own views go into its content view,
// which always fills it. The collection view makes cells with their item's frame and
// hands them out again for other items once they have left the visible area.
class UICollectionViewCell : public UIView {
public:
    UICollectionViewCell();
    explicit UICollectionViewCell(const CGRect& frame);

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    // What it was dequeued under.
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier, Passkey<UICollectionView>) {
        reuseIdentifier_ = std::move(identifier);
    }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIView> contentView_;
    std::string reuseIdentifier_;
};

} // namespace platform
