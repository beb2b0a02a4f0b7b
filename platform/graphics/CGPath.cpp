/*
 * Holds a path as a flat list of elements, each a type with three point slots: MoveTo, LineTo and
 * Close use the first slot, CurveTo all three (two controls, then the end). subpathStart_
 * remembers the latest MoveTo so that Close can store the point it returns to. Rectangles,
 * ellipses and rounded rectangles are built from moves, lines and cubics, each elliptic quarter
 * being one cubic. Length and trimming work on polylines(), which flattens every cubic into a
 * fixed number of straight steps.
 */
#include "platform/graphics/CGPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Control-point distance of a quarter ellipse drawn with one cubic.
constexpr double kKappa = 0.5522847498307936;
// Each cubic becomes 16 straight pieces in polylines(), so lengths and trims follow curves only
// that closely.
constexpr int kCurveSteps = 16;

CGPoint lerp(CGPoint a, CGPoint b, double t) {
    return CGPointMake(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// Bernstein form of the cubic: t = 0 gives p0, t = 1 gives p3, t = 0.5 weighs the four points 1/8,
// 3/8, 3/8, 1/8.
CGPoint cubic(CGPoint p0, CGPoint c1, CGPoint c2, CGPoint p3, double t) {
    const double u = 1 - t;
    return CGPointMake(
        u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
        u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y);
}

double distance(CGPoint a, CGPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

bool CGPath::Element::operator==(const Element& other) const {
    return type == other.type && points[0] == other.points[0] && points[1] == other.points[1] &&
           points[2] == other.points[2];
}

CGPath CGPath::createWithRect(const CGRect& rect) {
    CGPath path;
    path.addRect(rect);
    return path;
}

CGPath CGPath::createWithEllipseInRect(const CGRect& rect) {
    CGPath path;
    path.addEllipseInRect(rect);
    return path;
}

CGPath CGPath::createWithRoundedRect(const CGRect& rect, double cornerWidth, double cornerHeight) {
    CGPath path;
    path.addRoundedRect(rect, cornerWidth, cornerHeight);
    return path;
}

void CGPath::moveToPoint(CGPoint point) {
    // Most paths are a line or a small shape: room for it at once.
    if (elements_.capacity() == 0)
        elements_.reserve(4);
    elements_.push_back({ElementType::MoveTo, {point, {}, {}}});
    subpathStart_ = point;
}

void CGPath::addLineToPoint(CGPoint point) {
    // A line with no start becomes a MoveTo to its point, so a path built here always begins with
    // a MoveTo.
    if (elements_.empty()) {
        moveToPoint(point);
        return;
    }
    elements_.push_back({ElementType::LineTo, {point, {}, {}}});
}

void CGPath::addCurveToPoint(CGPoint control1, CGPoint control2, CGPoint end) {
    // A curve with no start begins at its first control point.
    if (elements_.empty())
        moveToPoint(control1);
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
}

void CGPath::closeSubpath() {
    // A Close on an empty path or straight after another Close is dropped, so repeated closes
    // store one element.
    if (elements_.empty() || elements_.back().type == ElementType::Close)
        return;
    // Storing the start makes currentPoint() after a Close return the point the subpath began at.
    elements_.push_back({ElementType::Close, {subpathStart_, {}, {}}});
}

void CGPath::addRect(const CGRect& rect) {
    // Standardizing turns a negative size around: origin (10, 0) with width -4 becomes origin (6,
    // 0) with width 4, so the walk runs from the minimum corner along min y, then max x, then max
    // y.
    const CGRect r = CGRectStandardize(rect);
    // One allocation for the whole shape, not one per doubling.
    if (elements_.empty())
        elements_.reserve(5);
    moveToPoint(r.origin);
    addLineToPoint(CGPointMake(CGRectGetMaxX(r), r.origin.y));
    addLineToPoint(CGPointMake(CGRectGetMaxX(r), CGRectGetMaxY(r)));
    addLineToPoint(CGPointMake(r.origin.x, CGRectGetMaxY(r)));
    closeSubpath();
}

void CGPath::addEllipseInRect(const CGRect& rect) {
    const CGRect r = CGRectStandardize(rect);
    const double cx = CGRectGetMidX(r);
    const double cy = CGRectGetMidY(r);
    const double rx = r.size.width / 2;
    const double ry = r.size.height / 2;
    // Control points kappa times the radius from each quarter's ends make the arc close to an
    // ellipse; rect (0, 0, 100, 50) gives centre (50, 25), radii 50 and 25, kx ≈ 27.6 and ky ≈
    // 13.8.
    const double kx = rx * kKappa;
    const double ky = ry * kKappa;
    if (elements_.empty())
        elements_.reserve(6);
    // Starts at the right middle point and passes through max y first.
    moveToPoint(CGPointMake(cx + rx, cy));
    addCurveToPoint({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    addCurveToPoint({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    addCurveToPoint({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    addCurveToPoint({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void CGPath::addRoundedRect(const CGRect& rect, double cornerWidth, double cornerHeight) {
    const CGRect r = CGRectStandardize(rect);
    // Radii are clamped to half the sides: a 40 by 20 rectangle with corners of 15 gets rx 15 and
    // ry 10. A zero radius on either axis gives a plain rectangle.
    const double rx = std::clamp(cornerWidth, 0.0, r.size.width / 2);
    const double ry = std::clamp(cornerHeight, 0.0, r.size.height / 2);
    if (rx <= 0 || ry <= 0) {
        addRect(r);
        return;
    }
    const double x0 = r.origin.x;
    const double y0 = r.origin.y;
    const double x1 = CGRectGetMaxX(r);
    const double y1 = CGRectGetMaxY(r);
    const double kx = rx * kKappa;
    const double ky = ry * kKappa;
    if (elements_.empty())
        elements_.reserve(10);
    // Starts on the top edge just past the top-left corner and ends the last curve back there.
    moveToPoint(CGPointMake(x0 + rx, y0));
    addLineToPoint(CGPointMake(x1 - rx, y0));
    addCurveToPoint({x1 - rx + kx, y0}, {x1, y0 + ry - ky}, {x1, y0 + ry});
    addLineToPoint(CGPointMake(x1, y1 - ry));
    addCurveToPoint({x1, y1 - ry + ky}, {x1 - rx + kx, y1}, {x1 - rx, y1});
    addLineToPoint(CGPointMake(x0 + rx, y1));
    addCurveToPoint({x0 + rx - kx, y1}, {x0, y1 - ry + ky}, {x0, y1 - ry});
    addLineToPoint(CGPointMake(x0, y0 + ry));
    addCurveToPoint({x0, y0 + ry - ky}, {x0 + rx - kx, y0}, {x0 + rx, y0});
    closeSubpath();
}

void CGPath::addPath(const CGPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    // The start becomes the other path's, so a following Close returns to the other path's latest
    // subpath start.
    subpathStart_ = other.subpathStart_;
}

CGPoint CGPath::currentPoint() const {
    if (elements_.empty())
        return CGPointZero;
    const Element& last = elements_.back();
    // A curve's end is in its third slot; every other element keeps its point in the first.
    return last.type == ElementType::CurveTo ? last.points[2] : last.points[0];
}

CGRect CGPath::boundingBox() const {
    if (elements_.empty())
        return CGRectNull;
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const Element& e : elements_) {
        // Control points are counted too, so the box holds the whole curve but may be larger than
        // it.
        const int count = e.type == ElementType::CurveTo ? 3 : 1;
        for (int i = 0; i < count; ++i) {
            minX = std::min(minX, e.points[i].x);
            minY = std::min(minY, e.points[i].y);
            maxX = std::max(maxX, e.points[i].x);
            maxY = std::max(maxY, e.points[i].y);
        }
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

bool CGPath::enclosesArea() const {
    // Counts the points since the latest MoveTo: a move and two lines, or any curve, enclose area,
    // while a move and one line do not.
    int points = 0; // in the current subpath
    for (const Element& element : elements_) {
        switch (element.type) {
        case ElementType::MoveTo:
            points = 1;
            break;
        case ElementType::LineTo:
            if (++points >= 3)
                return true;
            break;
        case ElementType::CurveTo:
            return true;
        case ElementType::Close:
            break;
        }
    }
    return false;
}

CGPath CGPath::translated(double dx, double dy) const {
    CGPath moved = *this;
    for (Element& e : moved.elements_) {
        // All three slots move, unused ones included.
        for (CGPoint& p : e.points) {
            p.x += dx;
            p.y += dy;
        }
    }
    moved.subpathStart_.x += dx;
    moved.subpathStart_.y += dy;
    return moved;
}

std::vector<std::vector<CGPoint>> CGPath::polylines() const {
    std::vector<std::vector<CGPoint>> lines;
    for (const Element& e : elements_) {
        switch (e.type) {
        case ElementType::MoveTo:
            lines.push_back({e.points[0]});
            break;
        case ElementType::LineTo:
            // A line after a Close with no new MoveTo continues the closed polyline from its start
            // point.
            lines.back().push_back(e.points[0]);
            break;
        case ElementType::CurveTo: {
            const CGPoint start = lines.back().back();
            // Starts at step 1, because the curve's start is already the polyline's last point.
            for (int i = 1; i <= kCurveSteps; ++i)
                lines.back().push_back(cubic(start, e.points[0], e.points[1], e.points[2],
                                             static_cast<double>(i) / kCurveSteps));
            break;
        }
        case ElementType::Close:
            // Close repeats the first point, so the closing edge counts in length and trimming.
            lines.back().push_back(lines.back().front());
            break;
        }
    }
    return lines;
}

double CGPath::length() const {
    double total = 0;
    for (const auto& line : polylines())
        for (std::size_t i = 1; i < line.size(); ++i)
            total += distance(line[i - 1], line[i]);
    return total;
}

CGPath CGPath::trimmed(double start, double end) const {
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    // Only the full range keeps curves; any other range comes back as straight segments.
    if (start <= 0 && end >= 1)
        return *this;
    CGPath piece;
    const double total = length();
    // An empty or reversed range, or a path of zero length, gives an empty path.
    if (end <= start || total <= 0)
        return piece;
    // Fractions become distances along the path: length 200 with start 0.25 and end 0.5 keeps 50
    // to 100.
    const double from = start * total;
    const double to = end * total;
    // walked carries on across polylines, so distances measure the whole path, not each subpath.
    double walked = 0;
    for (const auto& line : polylines()) {
        bool open = false;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const double segment = distance(line[i - 1], line[i]);
            const double a = walked;
            const double b = walked + segment;
            walked = b;
            // Segments wholly before or after the range are skipped, and so are zero-length ones,
            // whose division below would be by zero.
            if (b <= from || a >= to || segment <= 0)
                continue;
            // Cuts the segment at the range ends: a segment spanning 40 to 60 with `from` at 50
            // starts at its midpoint.
            const CGPoint p = lerp(line[i - 1], line[i], std::max(0.0, (from - a) / segment));
            const CGPoint q = lerp(line[i - 1], line[i], std::min(1.0, (to - a) / segment));
            // Each polyline the range touches starts its own subpath with one MoveTo.
            if (!open) {
                piece.moveToPoint(p);
                open = true;
            }
            piece.addLineToPoint(q);
        }
    }
    return piece;
}

CGPath CGPath::interpolate(const CGPath& from, const CGPath& to, double t) {
    // Paths of different element counts or types are not blended; the target comes back unchanged.
    if (from.elements_.size() != to.elements_.size())
        return to;
    // Starts from a copy of `to`, so the result keeps `to`'s subpath start.
    CGPath mixed = to;
    for (std::size_t i = 0; i < from.elements_.size(); ++i) {
        if (from.elements_[i].type != to.elements_[i].type)
            return to;
        // All three slots are blended; t is not clamped, so values outside 0 to 1 extrapolate.
        for (int k = 0; k < 3; ++k)
            mixed.elements_[i].points[k] =
                lerp(from.elements_[i].points[k], to.elements_[i].points[k], t);
    }
    return mixed;
}

} // namespace platform
