/*
 * Keeps a view's geometry and appearance on its CALayer, and mirrors the subview tree in the layer
 * tree. Animatable setters go through willChange, so an open animation block can record the value
 * shown before the change; size changes also mark the view for layout and display. attach is the
 * single path for adding and reordering subviews, and it keeps subviews_ and the sublayers in
 * matching order. layoutIfNeeded solves constraints, runs layoutSubviews and then recurses
 * downward. Point conversion passes through window coordinates, and hitTest walks subviews from
 * front to back.
 */
#include "platform/ui/UIView.h"

#include "platform/foundation/MainThread.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/ConstraintSolver.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UpdateCycle.h"

#include <algorithm>

namespace platform {

UIView::UIView() : UIView(CGRectZero) {}

UIView::UIView(const CGRect& frame) : layer_(std::make_shared<CALayer>()) {
    layer_->setDelegate(this);
    layer_->setFrame(frame);
}

UIView::~UIView() {
    // Recognisers hold a raw pointer back to this view, so it is cleared before the view goes
    // away.
    for (const auto& recognizer : gestureRecognizers_)
        recognizer->setView(nullptr, {});
    for (const auto& subview : subviews_) {
        // A subview that is held elsewhere outlives this view, so its raw superview_ must not keep
        // pointing here.
        subview->superview_ = nullptr;
        subview->layer_->removeFromSuperlayer();
    }
    // The layer can outlive the view because layer() hands out shared ownership, so it must stop
    // calling back into this object.
    layer_->setDelegate(nullptr);
}

// Setting an animatable property inside an animation block animates it from what shows
// now; outside one it ends a running animation of that property (not finished).
namespace {
// Must run before the layer's model value changes: record reads the presentation value as the
// start of the animation.
void willChange(const std::shared_ptr<CALayer>& layer, const char* keyPath) {
    if (UIViewAnimation::isCollecting())
        UIViewAnimation::record(layer, keyPath);
    else
        layer->removeAnimationForKey(keyPath);
}
} // namespace

void UIView::setAnimatableFrame(const CGRect& frame) {
    // The old size is read first so that a pure move (only the origin changes) triggers neither
    // layout nor redraw.
    const CGSize oldSize = layer_->frame().size;
    willChange(layer_, "frame");
    layer_->setFrame(frame);
    if (frame.size != oldSize) {
        setNeedsLayout();
        setNeedsDisplay();
    }
}

void UIView::setFrame(const CGRect& frame) {
    setAnimatableFrame(frame);
}

void UIView::setBounds(const CGRect& bounds) {
    const CGSize oldSize = layer_->frame().size;
    // Bounds changes are recorded under the same "frame" key that setFrame uses, so both share one
    // animation per layer.
    willChange(layer_, "frame");
    layer_->setBounds(bounds);
    if (bounds.size != oldSize) {
        setNeedsLayout();
        setNeedsDisplay();
    }
}

CGPoint UIView::center() const {
    const CGRect f = frame();
    return CGPointMake(CGRectGetMidX(f), CGRectGetMidY(f));
}

void UIView::setCenter(CGPoint center) {
    // Keeps the size and shifts the origin; for example, size 100x40 and centre (60,50) give the
    // origin (10,30).
    const CGSize size = frame().size;
    setAnimatableFrame(
        CGRectMake(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height));
}

void UIView::setBackgroundColor(const UIColor& color) {
    willChange(layer_, "backgroundColor");
    layer_->setBackgroundColor(color);
}

void UIView::setAlpha(double alpha) {
    willChange(layer_, "opacity");
    layer_->setOpacity(alpha);
}

void UIView::setContentMode(UIViewContentMode mode) {
    if (mode == contentMode_)
        return;
    contentMode_ = mode;
    setNeedsDisplay();
}

std::shared_ptr<UIView> UIView::superview() const {
    // superview_ is a raw pointer; this returns null when the superview is not owned by a
    // shared_ptr, because weak_from_this is empty then.
    return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

std::shared_ptr<UIWindow> UIView::window() const {
    const UIView* root = this;
    // Climbs to the root; the result is null unless that root is a UIWindow.
    while (root->superview_ != nullptr)
        root = root->superview_;
    return std::dynamic_pointer_cast<UIWindow>(
        std::const_pointer_cast<UIView>(root->weak_from_this().lock()));
}

bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v != nullptr; v = v->superview_)
        if (v == view)
            return true;
    return false;
}

void UIView::attach(const std::shared_ptr<UIView>& view, std::size_t index) {
    // The null check and the ancestor check (which includes the view itself) stop a cycle from
    // forming in the tree.
    if (!view || isDescendantOfView(view.get()))
        return;
    // Holds the view alive while the old superview's vector drops its reference.
    const auto keep = view;
    UIView* old = view->superview_;
    if (old == this) {
        const auto at = std::find(subviews_.begin(), subviews_.end(), view);
        // Within the same parent, the index counts the view at its old slot. Example: with
        // [A,B,C], moving A to index 3 gives 2; after erasing, [B,C] plus an insert at 2 gives
        // [B,C,A].
        if (static_cast<std::size_t>(at - subviews_.begin()) < index)
            --index;
    }
    if (old != nullptr) {
        std::erase(old->subviews_, view);
        old->setNeedsLayout();
    }
    view->superview_ = nullptr;
    view->layer_->removeFromSuperlayer();

    // An index past the end appends, so the view goes on top.
    index = std::min(index, subviews_.size());
    // The layer goes right below the layer of the subview that will follow it, so that
    // plain sublayers keep their places between subviews.
    const auto sublayers = layer_->sublayers();
    // With no following subview, the layer goes last among the sublayers.
    std::size_t layerIndex = sublayers.size();
    if (index < subviews_.size()) {
        layerIndex = static_cast<std::size_t>(
            std::find(sublayers.begin(), sublayers.end(), subviews_[index]->layer_) -
            sublayers.begin());
    }
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    layer_->insertSublayer(view->layer_, layerIndex);
    setNeedsLayout();
    // Reordering inside the same parent does not notify the view.
    if (old != this)
        view->didMoveToSuperview();
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    attach(view, subviews_.size());
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
    attach(view, index);
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view,
                                       const std::shared_ptr<UIView>& sibling) {
    const auto at = std::find(subviews_.begin(), subviews_.end(), sibling);
    // If the sibling is not a subview, find returns end and the view is appended on top.
    attach(view, static_cast<std::size_t>(at - subviews_.begin()));
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view,
                                       const std::shared_ptr<UIView>& sibling) {
    const auto at = std::find(subviews_.begin(), subviews_.end(), sibling);
    attach(view, at == subviews_.end() ? subviews_.size()
                                       : static_cast<std::size_t>(at - subviews_.begin()) + 1);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    // Only reorders existing children; attach's same-parent adjustment makes this the last slot.
    if (view && view->superview_ == this)
        attach(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    if (view && view->superview_ == this)
        attach(view, 0);
}

void UIView::removeFromSuperview() {
    UIView* parent = superview_;
    if (parent == nullptr)
        return;
    // The parent's vector may hold the only reference; keep delays destruction until this method
    // returns.
    const auto keep = weak_from_this().lock();
    std::erase_if(parent->subviews_, [this](const auto& v) { return v.get() == this; });
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    parent->setNeedsLayout();
    // Runs after the view is detached, so superview() is null inside it.
    didMoveToSuperview();
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
    // Pre-order depth first. Views default to tag 0, so viewWithTag(0) answers with the first
    // untagged view it reaches, usually this one.
    if (tag_ == tag)
        return shared_from_this();
    for (const auto& subview : subviews())
        if (auto found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

void UIView::drawRect(CGContext&, const CGRect&) {}

void UIView::drawLayerInContext(CALayer&, CGContext& context) {
    // Pushing the layer's context lets UIGraphics calls inside drawRect draw into it; the rect
    // passed is always the whole bounds.
    UIGraphicsPushContext(context);
    drawRect(context, bounds());
    UIGraphicsPopContext();
}

// The view leaves its superview, taking its layer along; a view out of one (as when it
// takes its layer out itself) lets the layer just leave its superlayer.
bool UIView::removeLayerFromSuperlayer(CALayer&) {
    // Also false when the superview is not owned by a shared_ptr, since superview() returns null
    // then.
    if (superview() == nullptr)
        return false;
    removeFromSuperview();
    return true;
}

void UIView::layoutSubviews() {}

void UIView::setNeedsLayout() {
    assertMainThread("UIView::setNeedsLayout");
    needsLayout_ = true;
    // Besides setting the flag, this flags the layer and requests an update cycle so that a layout
    // pass follows.
    layer_->setNeedsRender(layerKey());
    UpdateCycle::request();
}

void UIView::layoutIfNeeded() {
    assertMainThread("UIView::layoutIfNeeded");
    // layoutSubviews may detach this view and release it; keep holds it until the loop ends.
    const auto keep = weak_from_this().lock();
    // A layout pass may ask for another (a view adding constraints on its first layout).
    for (int pass = 0; needsLayout_ && pass < 4; ++pass) {
        needsLayout_ = false;
        if (!constraints_.empty())
            ConstraintSolver::solve(constraints_);
        layoutSubviews();
    }
    needsLayout_ = false;
    // subviews() returns a copy, so children that layout adds or removes do not disturb the
    // iteration.
    for (const auto& subview : subviews())
        subview->layoutIfNeeded();
}

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    translatesAutoresizing_ = translates;
    // Marks the superview, not this view, for layout.
    if (superview_ != nullptr)
        superview_->setNeedsLayout();
}

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    if (!constraint)
        return;
    // Duplicates are not checked; adding a constraint twice stores it twice.
    constraints_.push_back(constraint);
    setNeedsLayout();
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints)
        addConstraint(constraint);
}

void UIView::removeConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    // Drops every occurrence of each listed constraint and marks layout even when nothing was
    // removed.
    std::erase_if(constraints_, [&](const auto& c) {
        return std::find(constraints.begin(), constraints.end(), c) != constraints.end();
    });
    setNeedsLayout();
}

void UIView::animateWithDuration(double duration, std::function<void()> animations,
                                 std::function<void(bool)> completion) {
    assertMainThread("UIView::animateWithDuration");
    UIViewAnimation::run(duration, std::move(animations), std::move(completion));
}

CGPoint UIView::toWindow(CGPoint point) const {
    // Each level adds its frame origin minus its bounds origin, and the root adds nothing.
    // Example: a view at (10,20), inside a view at (0,0) with bounds origin (0,50), maps (5,5) to
    // (15,25) and then to (15,-25).
    for (const UIView* v = this; v->superview_ != nullptr; v = v->superview_) {
        const CGRect f = v->frame();
        const CGPoint origin = v->bounds().origin;
        point.x += f.origin.x - origin.x;
        point.y += f.origin.y - origin.y;
    }
    return point;
}

CGPoint UIView::fromWindow(CGPoint point) const {
    // Geometry here is translation only, so the inverse of toWindow is one subtraction of this
    // view's window offset.
    const CGPoint offset = toWindow(CGPointZero);
    return CGPointMake(point.x - offset.x, point.y - offset.y);
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
    const CGPoint inWindow = toWindow(point);
    return view != nullptr ? view->fromWindow(inWindow) : inWindow;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
    const CGPoint inWindow = view != nullptr ? view->toWindow(point) : point;
    return fromWindow(inWindow);
}

bool UIView::pointInside(CGPoint point) const {
    return CGRectContainsPoint(bounds(), point);
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
    // The parent is tested first, so a child lying outside its parent's bounds can never be hit.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point))
        return nullptr;
    const auto children = subviews();
    // Later subviews are drawn on top, so they are tested first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const CGRect f = (*it)->frame();
        const CGPoint origin = (*it)->bounds().origin;
        // Applies one level of toWindow in reverse: parent coordinates to child coordinates.
        const CGPoint local{point.x - f.origin.x + origin.x, point.y - f.origin.y + origin.y};
        if (auto hit = (*it)->hitTest(local))
            return hit;
    }
    return shared_from_this();
}

bool UIView::endEditing(bool) {
    // With no first responder that is a view, or one outside this view, nothing needs to resign;
    // the force flag is ignored.
    auto* view = dynamic_cast<UIView*>(UIResponder::firstResponder());
    if (view == nullptr || !view->isDescendantOfView(this))
        return true;
    // Forced or not: a text field here never refuses to resign.
    return view->resignFirstResponder();
}

void UIView::addGestureRecognizer(const std::shared_ptr<UITapGestureRecognizer>& recognizer) {
    // Re-adding to the same view does nothing; a recogniser that already belongs to another view
    // is taken from it.
    if (!recognizer || recognizer->view() == this)
        return;
    if (UIView* old = recognizer->view())
        std::erase(old->gestureRecognizers_, recognizer);
    recognizer->setView(this, {});
    gestureRecognizers_.push_back(recognizer);
}

} // namespace platform
