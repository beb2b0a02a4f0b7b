/*
 * Keeps a tree of layers, each with model properties, running animations, a recorded picture and
 * optional retained pixels, and renders the tree into a CGContext. Each setter that changes a
 * value calls changed(), which flags the layer and every ancestor and drops their retained pixels.
 * needsRender reports those flags, and markRendered clears them after a frame. Delegate drawing is
 * recorded once into contents_ by displayIfNeeded and replayed at each render. Animations are
 * copied when added, timed on the main run loop's clock and read back through the presentation
 * getters; they end through a timer calling finish, or through stop.
 */
#include "platform/ui/CALayer.h"

#include "platform/foundation/MainThread.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UpdateCycle.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
// Ids start at 1 and rise across all layers, so finish can tell a stale timer from a later
// animation added under the same key.
std::uint64_t nextAnimationId() {
    static std::uint64_t next = 1;
    return next++;
}
} // namespace

std::shared_ptr<CALayer> CALayer::layer() {
    return std::make_shared<CALayer>();
}

CALayer::CALayer() = default;

// Sublayers kept alive by other owners are cut loose so they hold no pointer to this layer. Each
// running animation's timer is cancelled, and its didStop(false) is posted rather than called, so
// no handler runs inside the destructor.
CALayer::~CALayer() {
    for (auto& sublayer : sublayers_)
        sublayer->superlayer_ = nullptr;
    for (Running& running : animations_) {
        RunLoop::main().cancel(running.timer);
        if (running.animation->didStop())
            RunLoop::main().post([stopped = running.animation] { stopped->didStop()(false); });
    }
}

// Walks up to the root, because each ancestor's retained pixels include this layer.
void CALayer::changed() {
    for (CALayer* layer = this; layer != nullptr; layer = layer->superlayer_) {
        layer->changed_ = true;
        layer->raster_.reset();
    }
}

// A move keeps this layer's own pixels, since its look is unchanged, and dirties only the parent,
// which composes it at the new place.
void CALayer::moved() {
    changed_ = true;
    if (superlayer_ != nullptr)
        superlayer_->changed();
}

void CALayer::setFrame(const CGRect& frame) {
    if (frame == frame_)
        return;
    // A change of size alters what the layer draws, so its own pixels go too; a change of origin
    // alone is only a move.
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (resized)
        changed();
    else
        moved();
}

void CALayer::setBounds(const CGRect& bounds) {
    // Keeps the frame's centre. A 100×100 frame at (0,0) given bounds sized 50×50 becomes a 50×50
    // frame at (25,25).
    const CGPoint centre{CGRectGetMidX(frame_), CGRectGetMidY(frame_)};
    boundsOrigin_ = bounds.origin;
    setFrame(CGRectMake(centre.x - bounds.size.width / 2, centre.y - bounds.size.height / 2,
                        bounds.size.width, bounds.size.height));
    // Called even when the frame is unchanged, because a new bounds origin shifts the content
    // without moving the frame.
    changed();
}

void CALayer::setBackgroundColor(const UIColor& color) {
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    changed();
}

void CALayer::setOpacity(double opacity) {
    // Clamping happens before the comparison, so setting 1.5 on an opaque layer changes nothing.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    changed();
}

void CALayer::setHidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    changed();
}

void CALayer::setCornerRadius(double radius) {
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    changed();
}

void CALayer::setMasksToBounds(bool masks) {
    if (masks == masksToBounds_)
        return;
    masksToBounds_ = masks;
    changed();
}

void CALayer::setBorderWidth(double width) {
    if (width == borderWidth_)
        return;
    borderWidth_ = width;
    changed();
}

void CALayer::setBorderColor(const UIColor& color) {
    if (color == borderColor_)
        return;
    borderColor_ = color;
    changed();
}

void CALayer::setShadowColor(const UIColor& color) {
    if (color == shadowColor_)
        return;
    shadowColor_ = color;
    changed();
}

void CALayer::setShadowOffset(CGSize offset) {
    if (offset == shadowOffset_)
        return;
    shadowOffset_ = offset;
    changed();
}

void CALayer::setShadowRadius(double radius) {
    if (radius == shadowRadius_)
        return;
    shadowRadius_ = radius;
    changed();
}

void CALayer::setShadowOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == shadowOpacity_)
        return;
    shadowOpacity_ = opacity;
    changed();
}

void CALayer::setShadowPath(std::optional<CGPath> path) {
    if (path == shadowPath_)
        return;
    shadowPath_ = std::move(path);
    changed();
}

// Walks from layer up through its superlayers; a layer counts as its own ancestor.
bool CALayer::isAncestorOf(const CALayer* layer) const {
    for (const CALayer* l = layer; l != nullptr; l = l->superlayer_)
        if (l == this)
            return true;
    return false;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    // Refuses null, and any layer that is this one or contains it, since inserting it would make a
    // cycle.
    if (!layer || layer->isAncestorOf(this))
        return;
    // When the layer moves within this same parent, the detach below removes it first and shifts
    // later slots down by one, so an index past its current slot is reduced to match. With
    // sublayers A, B, C, moving A to index 2 places it between B and C.
    if (layer->superlayer_ == this) {
        const auto at = std::find(sublayers_.begin(), sublayers_.end(), layer);
        if (static_cast<std::size_t>(at - sublayers_.begin()) < index)
            --index;
    }
    layer->detachFromSuperlayer();
    // An index past the end appends.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = this;
    changed();
}

void CALayer::removeFromSuperlayer() {
    // A delegate may take over removal; when it returns true, it has handled the removal and this
    // method does nothing more.
    if (delegate_ != nullptr && delegate_->removeLayerFromSuperlayer(*this))
        return;
    detachFromSuperlayer();
}

void CALayer::detachFromSuperlayer() {
    CALayer* parent = superlayer_;
    if (parent == nullptr)
        return;
    // Holds a reference so that erasing the parent's pointer cannot destroy this layer while the
    // method is still running.
    const auto keep = shared_from_this();
    superlayer_ = nullptr;
    std::erase(parent->sublayers_, keep);
    parent->changed();
}

void CALayer::setNeedsDisplay() {
    needsDisplay_ = true;
    changed();
    UpdateCycle::request();
}

void CALayer::displayIfNeeded() {
    // weak_from_this gives an empty pointer, not an exception, for a layer not owned by a
    // shared_ptr. When the layer is owned, the reference keeps it alive even if drawing removes it
    // from the tree.
    const auto keep = weak_from_this().lock();
    if (needsDisplay_) {
        needsDisplay_ = false;
        // Drawing goes into a recorder, so the delegate runs once per setNeedsDisplay and its ops
        // are replayed at every render.
        RecordingContext picture;
        drawInContext(picture);
        picture.unwind();
        contents_ = picture.ops();
        changed();
    }
    for (const auto& sublayer : sublayers())
        sublayer->displayIfNeeded();
}

void CALayer::drawInContext(CGContext& context) {
    if (delegate_ != nullptr)
        delegate_->drawLayerInContext(*this, context);
}

void CALayer::renderContent(CGContext&) {}

// Renders this layer as the root: its frame origin is ignored and its bounds origin is moved to
// the context origin. A hidden or fully transparent layer, counting an animated opacity, draws
// nothing, not even its sublayers.
void CALayer::renderInContext(CGContext& context) {
    displayIfNeeded();
    const double opacity = presentationOpacity();
    if (hidden_ || opacity <= 0)
        return;
    const CGRect frame = presentationFrame();
    context.saveGState();
    context.translateCTM(-boundsOrigin_.x, -boundsOrigin_.y);
    render(context, opacity, CGRect{boundsOrigin_, frame.size});
    context.restoreGState();
}

void CALayer::renderInSuperlayer(CGContext& context) {
    const double opacity = presentationOpacity();
    if (hidden_ || opacity <= 0)
        return;
    const CGRect frame = presentationFrame();
    context.saveGState();
    // A frame at (10,20) with bounds origin (0,5) shifts the context by (10,15), so the bounds
    // origin lands at the frame's corner.
    context.translateCTM(frame.origin.x - boundsOrigin_.x, frame.origin.y - boundsOrigin_.y);
    render(context, opacity, CGRect{boundsOrigin_, frame.size});
    context.restoreGState();
}

// Only layers set to rasterize, or with a visible blurred shadow, keep pixels between frames.
bool CALayer::isRetained() const {
    return shouldRasterize_ || (shadowOpacity_ > 0 && shadowRadius_ > 0);
}

bool CALayer::isAnimating() const {
    return !animations_.empty() ||
           std::any_of(sublayers_.begin(), sublayers_.end(),
                       [](const auto& sublayer) { return sublayer->isAnimating(); });
}

// Kept pixels stand for the body until changed() empties the slot; adding or ending an
// animation does so, and nothing is kept while one runs, as the picture moves each frame.
void CALayer::render(CGContext& context, double opacity, const CGRect& bounds) {
    // Drawing directly also empties the slot, so pixels kept earlier are never reused once the
    // layer stops qualifying.
    if (!isRetained() || (!raster_ && isAnimating())) {
        raster_.reset();
        renderBody(context, opacity, bounds);
        return;
    }
    context.drawRetained(raster_, [&](CGContext& c) { renderBody(c, opacity, bounds); });
}

// The fixed order of every layer: shadow, then (as one group when translucent) the
// background, the clip, the recorded picture, the own content, the sublayers, the border.
void CALayer::renderBody(CGContext& context, double opacity, const CGRect& bounds) {
    const UIColor background = presentationBackgroundColor();
    // The outline serves only a background, its shadow and the clip; most layers have none.
    const bool outlined = background.alpha() > 0 || masksToBounds_;
    // An unused outline stays an empty path, so the rounded rectangle is built only when a
    // background or a clip needs it.
    const CGPath outline =
        outlined ? CGPath::createWithRoundedRect(bounds, cornerRadius_, cornerRadius_) : CGPath();

    if (shadowOpacity_ > 0) {
        // An explicit shadowPath wins; otherwise the shadow follows the background's outline. A
        // layer with neither casts no shadow, even when shadowOpacity is set.
        const CGPath* shape = shadowPath_              ? &*shadowPath_
                              : background.alpha() > 0 ? &outline
                                                       : nullptr;
        if (shape != nullptr)
            context.drawShadow(*shape,
                               shadowColor_.colorWithAlphaComponent(shadowColor_.alpha() *
                                                                    shadowOpacity_ * opacity),
                               shadowOffset_, shadowRadius_, shadowMask_);
    }

    // Below full opacity the body is drawn as one group and faded as a whole, so overlapping
    // sublayers do not show through one another.
    const bool group = opacity < 1;
    if (group) {
        context.setAlpha(opacity);
        context.beginTransparencyLayer();
    }
    if (background.alpha() > 0) {
        context.setFillColor(background);
        context.addPath(outline);
        context.fillPath();
    }
    // The save and restore bracket only the clip, so the border drawn afterwards is not clipped.
    if (masksToBounds_) {
        context.saveGState();
        context.addPath(outline);
        context.clip();
    }
    context.drawOps(contents_);
    renderContent(context);
    for (const auto& sublayer : sublayers())
        sublayer->renderInSuperlayer(context);
    if (masksToBounds_)
        context.restoreGState();
    if (borderWidth_ > 0 && borderColor_.alpha() > 0) {
        // A stroke is centred on its path, so insetting by half the width keeps the whole border
        // inside the bounds. The radius shrinks by the same amount: radius 10 with width 4 strokes
        // a radius-8 path inset by 2.
        const double inset = borderWidth_ / 2;
        context.setStrokeColor(borderColor_);
        context.setLineWidth(borderWidth_);
        context.setLineDash(0, {});
        context.addPath(CGPath::createWithRoundedRect(CGRectInset(bounds, inset, inset),
                                                      std::max(0.0, cornerRadius_ - inset),
                                                      std::max(0.0, cornerRadius_ - inset)));
        context.strokePath();
    }
    if (group)
        context.endTransparencyLayer();
}

void CALayer::addAnimation(const std::shared_ptr<CABasicAnimation>& animation,
                           const std::string& key) {
    assertMainThread("CALayer::addAnimation");
    if (!animation)
        return;
    // The caller's object is copied, so later changes to it do not reach the running animation.
    auto copy = std::make_shared<CABasicAnimation>(*animation);
    // The start is what shows now, so take it before a replaced animation goes.
    if (std::holds_alternative<std::monostate>(copy->fromValue()))
        copy->setFromValue(presentationValueForKeyPath(copy->keyPath()));
    if (std::holds_alternative<std::monostate>(copy->toValue()))
        copy->setToValue(valueForKeyPath(copy->keyPath()));
    // An empty key replaces nothing, so several unkeyed animations can run at once.
    if (!key.empty())
        stop(key);

    // A beginTime of 0 or less means now. Begun at 5.0 with duration 0, the animation ends at
    // 5.25.
    const double begin = copy->beginTime() > 0 ? copy->beginTime() : RunLoop::main().now();
    const std::uint64_t id = nextAnimationId();
    const RunLoop::TimerId timer =
        RunLoop::main().schedule(begin + copy->effectiveDuration(), [weak = weak_from_this(), id] {
            if (auto layer = weak.lock())
                layer->finish(id);
        });
    animations_.push_back({id, key, std::move(copy), begin, timer});
    changed();
}

void CALayer::finish(std::uint64_t id) {
    const auto it = std::find_if(animations_.begin(), animations_.end(),
                                 [id](const Running& r) { return r.id == id; });
    if (it == animations_.end())
        return;
    // The pointer is kept and the entry erased before didStop runs, so the handler sees the layer
    // without this animation and may add another.
    const auto animation = it->animation;
    animations_.erase(it);
    changed();
    if (animation->didStop())
        animation->didStop()(true);
}

void CALayer::stop(const std::string& key) {
    // Removes every entry with the key, which can be several for the empty key. Each
    // didStop(false) is posted, so it runs only after the caller returns.
    for (auto it = animations_.begin(); it != animations_.end();) {
        if (it->key != key) {
            ++it;
            continue;
        }
        RunLoop::main().cancel(it->timer);
        if (it->animation->didStop())
            RunLoop::main().post([stopped = it->animation] { stopped->didStop()(false); });
        it = animations_.erase(it);
        changed();
    }
}

std::shared_ptr<const CABasicAnimation> CALayer::animationForKey(const std::string& key) const {
    // Unkeyed animations cannot be looked up.
    if (key.empty())
        return nullptr;
    for (const Running& running : animations_)
        if (running.key == key)
            return running.animation;
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const Running& running : animations_)
        if (!running.key.empty())
            keys.push_back(running.key);
    return keys;
}

void CALayer::removeAnimationForKey(const std::string& key) {
    assertMainThread("CALayer::removeAnimationForKey");
    if (!key.empty())
        stop(key);
}

void CALayer::removeAllAnimations() {
    assertMainThread("CALayer::removeAllAnimations");
    // Each pass removes every entry sharing the front entry's key, unkeyed ones through the empty
    // key, until none are left.
    while (!animations_.empty())
        stop(animations_.front().key);
}

// Only frame, opacity and backgroundColor have model values. Any other key path gives monostate,
// so an animation on it starts and ends unset.
CAAnimationValue CALayer::valueForKeyPath(std::string_view keyPath) const {
    if (keyPath == "frame")
        return frame_;
    if (keyPath == "opacity")
        return opacity_;
    if (keyPath == "backgroundColor")
        return backgroundColor_;
    return {};
}

CAAnimationValue CALayer::presentationValueForKeyPath(std::string_view keyPath) const {
    CAAnimationValue value = valueForKeyPath(keyPath);
    const double now = RunLoop::main().now();
    // A later entry for the same key path overrides an earlier one, so the last added animation
    // decides what shows.
    for (const Running& running : animations_)
        if (running.animation->keyPath() == keyPath)
            value = running.animation->valueAt(now, running.begin);
    return value;
}

CGRect CALayer::presentationFrame() const {
    return presentation<CGRect>("frame", frame_);
}

double CALayer::presentationOpacity() const {
    return presentation<double>("opacity", opacity_);
}

UIColor CALayer::presentationBackgroundColor() const {
    return presentation<UIColor>("backgroundColor", backgroundColor_);
}

bool CALayer::needsRender() const {
    // A running animation alone forces a render every frame, because its value moves with the
    // clock even when no property is set.
    if (changed_ || needsDisplay_ || !animations_.empty())
        return true;
    return std::any_of(sublayers_.begin(), sublayers_.end(),
                       [](const auto& sublayer) { return sublayer->needsRender(); });
}

// Clears only changed_; needsDisplay_ is cleared by displayIfNeeded.
void CALayer::markRendered() {
    changed_ = false;
    for (const auto& sublayer : sublayers_)
        sublayer->markRendered();
}

} // namespace platform
