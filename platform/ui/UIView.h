#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGRect.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CALayerDelegate.h"
#include "platform/ui/UIResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NSLayoutConstraint;
class UITapGestureRecognizer;
class UIWindow;

enum UIViewContentMode {
    UIViewContentModeScaleToFill,
    UIViewContentModeScaleAspectFit,
    UIViewContentModeScaleAspectFill,
    UIViewContentModeRedraw,
    UIViewContentModeCenter,
};

// A rectangle of the screen: geometry, appearance and subviews, all kept on its layer,
// plus its own drawing (drawRect), layout (layoutSubviews, constraints) and animation.
// Views live in std::shared_ptr; the superview owns its subviews and a subview knows its
// superview without owning it. Touches that a view does not handle go on to its
// superview. A view is its layer's delegate, privately: no other object serves the layer
// through it. Main thread only.
class UIView : public UIResponder,
               public std::enable_shared_from_this<UIView>,
               private CALayerDelegate {
public:
    UIView();
    explicit UIView(const CGRect& frame);
    ~UIView() override;

    CGRect frame() const { return layer_->frame(); }
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return layer_->bounds(); }
    void setBounds(const CGRect& bounds);
    CGPoint center() const;
    void setCenter(CGPoint center);

    UIColor backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(const UIColor& color);
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode);
    const std::shared_ptr<CALayer>& layer() const { return layer_; }

    std::shared_ptr<UIView> superview() const;
    // A copy: the loop that removes subviews may run over it.
    std::vector<std::shared_ptr<UIView>> subviews() const { return subviews_; }
    std::shared_ptr<UIWindow> window() const;
    // Adding a view takes it from its old superview; a view already here moves to the top.
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view,
                                   const std::shared_ptr<UIView>& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view,
                                   const std::shared_ptr<UIView>& sibling);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<UIView> viewWithTag(long tag);

    // Own drawing, in the view's coordinates; the background is already painted. Runs in
    // the display pass after setNeedsDisplay (and once at first), not at every frame.
    virtual void drawRect(CGContext& context, const CGRect& rect);
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }

    virtual void layoutSubviews();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Solves this view's constraints and runs layoutSubviews, then the same below.
    void layoutIfNeeded();
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    void removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const {
        return constraints_;
    }

    // Inside `animations`, changes of frame, bounds, centre, alpha and background colour
    // are animated over `duration` (ease in, ease out). The completion runs on the run
    // loop: finished when every animation ended, not finished when one was interrupted by
    // a new value or a new animation of its property. Nothing to animate, or a duration
    // of 0: the values are set at once and the completion runs on the next turn.
    static void animateWithDuration(double duration, std::function<void()> animations,
                                    std::function<void(bool finished)> completion = {});

    // Points in this view's coordinates; null target: the window's coordinates.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    virtual bool pointInside(CGPoint point) const;
    // The deepest visible, interactive view under the point (in this view's coordinates).
    virtual std::shared_ptr<UIView> hitTest(CGPoint point);

    UIResponder* nextResponder() const override { return superview_; }
    // Makes the first responder resign when it is this view or lies inside it; true when
    // no first responder is left here.
    bool endEditing(bool force);

    // The view keeps its recognisers; each knows its view without owning it.
    void addGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UITapGestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }

protected:
    virtual void didMoveToSuperview() {}

private:
    void drawLayerInContext(CALayer& layer, CGContext& context) final;
    bool removeLayerFromSuperlayer(CALayer& layer) final;
    void setAnimatableFrame(const CGRect& frame);
    void attach(const std::shared_ptr<UIView>& view, std::size_t index);
    CGPoint toWindow(CGPoint point) const;
    CGPoint fromWindow(CGPoint point) const;

    std::shared_ptr<CALayer> layer_;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
    bool userInteractionEnabled_ = true;
    long tag_ = 0;
    UIViewContentMode contentMode_ = UIViewContentModeScaleToFill;
    bool needsLayout_ = true;
    bool translatesAutoresizing_ = true;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<UITapGestureRecognizer>> gestureRecognizers_;
};

} // namespace platform
