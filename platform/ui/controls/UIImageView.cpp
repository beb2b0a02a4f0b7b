/*
 * Draws one image placed in the bounds by the content mode, passing a per-view raster slot along
 * so a scaled copy can be reused between draws. setImage() ignores the image that is already set,
 * and the slot is emptied whenever the image changes.
 */
#include "platform/ui/controls/UIImageView.h"

#include <algorithm>
#include <utility>

namespace platform {

UIImageView::UIImageView() : UIImageView(CGRectZero) {}

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) {
    // Image views take no touches.
    setUserInteractionEnabled(false);
}

UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIImageView(image ? CGRect{CGPointZero, image->size()} : CGRectZero) {
    image_ = std::move(image);
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    if (image == image_)
        return;
    image_ = std::move(image);
    // The scaled copy belongs to the previous image, so the slot is emptied before the next draw.
    scaled_->reset();
    setNeedsDisplay();
}

CGRect UIImageView::imageRect(UIViewContentMode mode, const CGRect& bounds, CGSize imageSize) {
    // An empty image size gives the full bounds.
    if (imageSize.width <= 0 || imageSize.height <= 0)
        return bounds;
    const double sx = bounds.size.width / imageSize.width;
    const double sy = bounds.size.height / imageSize.height;
    double scale = 1;
    switch (mode) {
    case UIViewContentModeScaleAspectFit:
        scale = std::min(sx, sy);
        break;
    case UIViewContentModeScaleAspectFill:
        // For example, bounds 100×50 and an image 200×200 give sx 0.5 and sy 0.25. Fit uses 0.25
        // (50×50 at x 25); fill uses 0.5 (100×100 at y -25).
        scale = std::max(sx, sy);
        break;
    case UIViewContentModeCenter:
        scale = 1;
        break;
    // Any other mode, including scale to fill, stretches the image to the bounds.
    default:
        return bounds;
    }
    const double width = imageSize.width * scale;
    const double height = imageSize.height * scale;
    return CGRectMake(CGRectGetMidX(bounds) - width / 2, CGRectGetMidY(bounds) - height / 2, width,
                      height);
}

void UIImageView::drawRect(CGContext& context, const CGRect&) {
    if (image_)
        context.drawImage(image_, imageRect(contentMode(), bounds(), image_->size()), scaled_);
}

} // namespace platform
