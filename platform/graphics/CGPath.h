#pragma once

#include "platform/graphics/CGRect.h"

#include <vector>

namespace platform {

// A path of straight and cubic pieces in subpaths, as Core Graphics keeps it. A value:
// handing a path to a layer or a context copies it, so later additions do not reach them.
class CGPath {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        CGPoint points[3]; // LineTo/MoveTo: [0]; CurveTo: control 1, control 2, end

        bool operator==(const Element& other) const;
    };

    static CGPath createWithRect(const CGRect& rect);
    static CGPath createWithEllipseInRect(const CGRect& rect);
    static CGPath createWithRoundedRect(const CGRect& rect, double cornerWidth,
                                        double cornerHeight);

    void moveToPoint(CGPoint point);
    void moveToPoint(double x, double y) { moveToPoint(CGPointMake(x, y)); }
    void addLineToPoint(CGPoint point);
    void addLineToPoint(double x, double y) { addLineToPoint(CGPointMake(x, y)); }
    void addCurveToPoint(CGPoint control1, CGPoint control2, CGPoint end);
    void closeSubpath();
    void addRect(const CGRect& rect);
    void addEllipseInRect(const CGRect& rect);
    void addRoundedRect(const CGRect& rect, double cornerWidth, double cornerHeight);
    void addPath(const CGPath& other);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    CGPoint currentPoint() const;
    // The smallest rectangle holding every point, control points included.
    CGRect boundingBox() const;

    // Whether filling it could paint anything: some subpath has three points or a curve.
    bool enclosesArea() const;

    CGPath translated(double dx, double dy) const;
    // Each subpath as a polyline (curves flattened); a closed subpath ends at its start.
    std::vector<std::vector<CGPoint>> polylines() const;
    double length() const;
    // The part between the fractions `start` and `end` of the length, as a stroke that
    // ends early shows it (moves between subpaths take no length).
    CGPath trimmed(double start, double end) const;
    // The path between `from` (t = 0) and `to` (t = 1) when both have the same pieces;
    // otherwise `to`.
    static CGPath interpolate(const CGPath& from, const CGPath& to, double t);

    bool operator==(const CGPath&) const = default;

private:
    std::vector<Element> elements_;
    CGPoint subpathStart_;
};

} // namespace platform
