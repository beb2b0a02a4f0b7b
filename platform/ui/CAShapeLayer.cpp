/*
 * Each setter stores the new path, colours, line width or stroke fraction and calls changed() only
 * when the value differs, so an equal assignment never marks the tree for rendering again.
 * valueForKeyPath adds path, strokeStart and strokeEnd before falling back to CALayer's key paths.
 * The presentation getters read a running animation's value through presentation<T> and otherwise
 * fall back to the model value. renderContent runs on every render with those presentation values,
 * filling first and then stroking the trimmed path on top.
 */
#include "platform/ui/CAShapeLayer.h"

#include <algorithm>
#include <utility>

namespace platform {

std::shared_ptr<CAShapeLayer> CAShapeLayer::layer() {
    return std::make_shared<CAShapeLayer>();
}

// CGPath equality is checked first, so assigning the same path again does not call changed().
void CAShapeLayer::setPath(const CGPath& path) {
    if (path == path_)
        return;
    path_ = path;
    changed();
}

void CAShapeLayer::setFillColor(std::optional<UIColor> color) {
    if (color == fillColor_)
        return;
    fillColor_ = std::move(color);
    changed();
}

void CAShapeLayer::setStrokeColor(std::optional<UIColor> color) {
    if (color == strokeColor_)
        return;
    strokeColor_ = std::move(color);
    changed();
}

void CAShapeLayer::setLineWidth(double width) {
    if (width == lineWidth_)
        return;
    lineWidth_ = width;
    changed();
}

void CAShapeLayer::setStrokeStart(double fraction) {
    // The fraction is clamped before the comparison, so setting 1.5 stores 1, and setting 1
    // afterwards changes nothing.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == strokeStart_)
        return;
    strokeStart_ = fraction;
    changed();
}

void CAShapeLayer::setStrokeEnd(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == strokeEnd_)
        return;
    strokeEnd_ = fraction;
    changed();
}

CAAnimationValue CAShapeLayer::valueForKeyPath(std::string_view keyPath) const {
    if (keyPath == "path")
        return path_;
    if (keyPath == "strokeStart")
        return strokeStart_;
    if (keyPath == "strokeEnd")
        return strokeEnd_;
    return CALayer::valueForKeyPath(keyPath);
}

CGPath CAShapeLayer::presentationPath() const {
    return presentation<CGPath>("path", path_);
}

double CAShapeLayer::presentationStrokeStart() const {
    // Animated values do not pass through the clamping setter, so the shown fraction is clamped
    // here as well.
    return std::clamp(presentation<double>("strokeStart", strokeStart_), 0.0, 1.0);
}

double CAShapeLayer::presentationStrokeEnd() const {
    return std::clamp(presentation<double>("strokeEnd", strokeEnd_), 0.0, 1.0);
}

void CAShapeLayer::renderContent(CGContext& context) {
    const CGPath path = presentationPath();
    if (path.isEmpty())
        return;
    // Lines alone (the usual stroked chart path) enclose nothing to fill.
    if (fillColor_ && fillColor_->alpha() > 0 && path.enclosesArea()) {
        context.setFillColor(*fillColor_);
        context.addPath(path);
        context.fillPath();
    }
    if (strokeColor_ && strokeColor_->alpha() > 0 && lineWidth_ > 0) {
        // The stroke covers only the presented fractions of the path; an empty result draws
        // nothing.
        const CGPath shown = path.trimmed(presentationStrokeStart(), presentationStrokeEnd());
        if (shown.isEmpty())
            return;
        context.setStrokeColor(*strokeColor_);
        context.setLineWidth(lineWidth_);
        // An empty dash pattern is set so that this stroke does not inherit a dash from earlier
        // drawing in the same context.
        context.setLineDash(0, {});
        context.addPath(shown);
        context.strokePath();
    }
}

} // namespace platform
