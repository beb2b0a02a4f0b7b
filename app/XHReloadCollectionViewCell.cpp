#include "app/XHReloadCollectionViewCell.h"

#include "app/Cell.h"
#include "platform/graphics/CGPath.h"

using namespace platform;

XHReloadCollectionViewCell::XHReloadCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame) {
    Cell::applyCardLook(*this);
    setBackgroundColor(UIColor::whiteColor());
}

void XHReloadCollectionViewCell::reload(UIControl*) {
    if (block_) {
        const Block block = block_;
        block();
    }
}

UIControl::Action XHReloadCollectionViewCell::actionNamed(const std::string& name) {
    if (name != "reload:")
        return {};
    // The layout file runs the action only while this card lives.
    return [this](UIControl& sender) { reload(&sender); };
}

void XHReloadCollectionViewCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    // The layout file's card is sized only after it was made, so the shadow follows.
    const auto& layer = this->layer();
    layer->setShadowPath(
        CGPath::createWithRoundedRect(bounds(), layer->cornerRadius(), layer->cornerRadius()));
}
