#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

// A view that shows an image placed by the content mode (scale to fill unless told
// otherwise); it does not clip the image to its bounds unless clipsToBounds is set. An
// image shown smaller than its pixels is kept scaled to the size it shows at, until the
// image or that size changes.
class UIImageView : public UIView {
public:
    UIImageView();
    explicit UIImageView(const CGRect& frame);
    // Sized to the image.
    explicit UIImageView(std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image);

    // Where an image of `imageSize` goes in `bounds` under `mode`.
    static CGRect imageRect(UIViewContentMode mode, const CGRect& bounds, CGSize imageSize);
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<CGRasterSlot> scaled_ = std::make_shared<CGRasterSlot>();
};

} // namespace platform
