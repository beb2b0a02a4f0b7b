#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPath.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CAAnimationValue.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CALayerDelegate.h"
#include "platform/ui/Passkey.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A node of the picture: geometry, background, opacity, corner, border and shadow, the
// recorded picture of its last drawing pass, and sublayers drawn in order above it. A
// view's layer also holds its subviews' layers, so plain sublayers and subviews share
// one order; the view is the layer's delegate. Layers live in std::shared_ptr; a
// superlayer owns its sublayers.
//
// Animatable key paths: "frame", "opacity", "backgroundColor" (CAShapeLayer adds
// "path", "strokeStart", "strokeEnd"). While an animation runs, the presentation value
// moves with the main run loop's clock and the model value stays what was set.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    static std::shared_ptr<CALayer> layer();
    CALayer();
    virtual ~CALayer();
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    // In the superlayer's coordinates.
    CGRect frame() const { return frame_; }
    void setFrame(const CGRect& frame);
    // The own coordinates: the origin they start at and the frame's size. Setting them
    // keeps the centre.
    CGRect bounds() const { return CGRect{boundsOrigin_, frame_.size}; }
    void setBounds(const CGRect& bounds);

    const UIColor& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const UIColor& color);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const UIColor& borderColor() const { return borderColor_; }
    void setBorderColor(const UIColor& color);

    const UIColor& shadowColor() const { return shadowColor_; }
    void setShadowColor(const UIColor& color);
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    // Without a path the shadow follows the rounded bounds when there is a background.
    const std::optional<CGPath>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<CGPath> path);
    // A rasterised layer, like one with a shadow, is kept as pixels between frames by a
    // context that paints and drawn again only when something it shows or the scale
    // changes; never while an animation runs in its tree. Kept pixels are shown at the
    // whole pixel nearest the layer's place, so moving the layer never draws it again.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double scale) { rasterizationScale_ = scale; }

    // Not owned; it draws the picture and has its say in the layer's removal.
    CALayerDelegate* delegate() const { return delegate_; }
    void setDelegate(CALayerDelegate* delegate) { delegate_ = delegate; }

    CALayer* superlayer() const { return superlayer_; }
    std::vector<std::shared_ptr<CALayer>> sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    // Unless the delegate carries it out itself (a view's layer leaves with its view).
    void removeFromSuperlayer();

    // Drawing: the picture is redrawn (drawInContext) by the next display pass.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded();
    // Draws the picture; by default the delegate draws it.
    virtual void drawInContext(CGContext& context);
    // Draws this layer and its sublayers as they show now, in the layer's own coordinates.
    void renderInContext(CGContext& context);

    void addAnimation(const std::shared_ptr<CABasicAnimation>& animation, const std::string& key);
    std::shared_ptr<const CABasicAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    bool hasAnimations() const { return !animations_.empty(); }

    // Model and presentation values by key path; monostate for an unknown key path.
    virtual CAAnimationValue valueForKeyPath(std::string_view keyPath) const;
    CAAnimationValue presentationValueForKeyPath(std::string_view keyPath) const;
    CGRect presentationFrame() const;
    double presentationOpacity() const;
    UIColor presentationBackgroundColor() const;

    // True when something in this tree changed since markRendered(), or an animation runs.
    bool needsRender() const;
    void markRendered();
    // Marks this tree as changed, as the layer's own setters do: for the delegate, whose
    // coming layout may change what it shows.
    void setNeedsRender(Passkey<CALayerDelegate>) { changed(); }

protected:
    // Marks the picture of this tree as changed.
    void changed();
    // The layer only moved in its superlayer: its own kept pixels still hold.
    void moved();
    // Drawn each time the layer renders, above the recorded picture (shape layers).
    virtual void renderContent(CGContext& context);

    template <typename T> T presentation(std::string_view keyPath, const T& model) const {
        const CAAnimationValue value = presentationValueForKeyPath(keyPath);
        const T* shown = std::get_if<T>(&value);
        return shown ? *shown : model;
    }

private:
    struct Running {
        std::uint64_t id;
        std::string key;
        std::shared_ptr<CABasicAnimation> animation;
        double begin;
        RunLoop::TimerId timer;
    };

    void renderInSuperlayer(CGContext& context);
    void render(CGContext& context, double opacity, const CGRect& bounds);
    void renderBody(CGContext& context, double opacity, const CGRect& bounds);
    bool isRetained() const;
    bool isAnimating() const;
    void detachFromSuperlayer();
    bool isAncestorOf(const CALayer* layer) const;
    void finish(std::uint64_t id);
    void stop(const std::string& key);

    CGRect frame_;
    CGPoint boundsOrigin_;
    UIColor backgroundColor_;
    double opacity_ = 1;
    bool hidden_ = false;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    UIColor borderColor_ = UIColor::blackColor();
    UIColor shadowColor_ = UIColor::blackColor();
    CGSize shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    double shadowOpacity_ = 0;
    std::optional<CGPath> shadowPath_;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;

    CALayer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    CALayerDelegate* delegate_ = nullptr;

    bool needsDisplay_ = true;
    std::vector<DrawOp> contents_;
    bool changed_ = true;
    CGRasterSlot raster_;
    std::shared_ptr<CGRasterSlot> shadowMask_ = std::make_shared<CGRasterSlot>();
    std::vector<Running> animations_;
};

} // namespace platform
