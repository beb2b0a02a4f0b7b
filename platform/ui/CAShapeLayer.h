#pragma once

#include "platform/ui/CALayer.h"

#include <optional>

namespace platform {

// A layer that draws a path: filled (black unless told otherwise), then stroked between
// the fractions strokeStart and strokeEnd of its length. The path is in the layer's own
// coordinates and is not clipped to its bounds.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer();

    const CGPath& path() const { return path_; }
    void setPath(const CGPath& path);
    // nullopt: no fill, no stroke.
    const std::optional<UIColor>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<UIColor> color);
    const std::optional<UIColor>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<UIColor> color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double fraction);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double fraction);

    CAAnimationValue valueForKeyPath(std::string_view keyPath) const override;
    CGPath presentationPath() const;
    double presentationStrokeStart() const;
    double presentationStrokeEnd() const;

protected:
    void renderContent(CGContext& context) override;

private:
    CGPath path_;
    std::optional<UIColor> fillColor_ = UIColor::blackColor();
    std::optional<UIColor> strokeColor_;
    double lineWidth_ = 1;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
};

} // namespace platform
