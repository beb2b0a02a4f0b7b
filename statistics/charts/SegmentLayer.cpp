#include "statistics/charts/SegmentLayer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

using platform::CGContext;
using platform::CGPath;
using platform::CGPoint;
using platform::UIColor;

struct SegmentLayer::Line {
    std::vector<CGPoint> points;
    // ends[k]: the length of the pieces 0 to k, summed in order as a path's length is.
    std::vector<double> ends;
    // twins[k]: the first earlier piece between the same two points, or k. An answer that
    // repeats its hours walks the same pieces again and again.
    std::vector<std::size_t> twins;

    // The stretch of the line that its opaque layers have stroked in the drawing under way,
    // and with what.
    struct Drawn {
        const CGContext* context = nullptr;
        std::size_t lastPiece = 0;
        bool any = false;
        double from = 0;
        double to = 0;
        UIColor color;
        double width = 0;
        CGPoint origin;
    } drawn;

    double startOf(std::size_t piece) const { return piece == 0 ? 0 : ends[piece - 1]; }

    // The pieces met between the lengths `from` and `to`, each cut to them. Left out: pieces
    // of no length, which draw nothing, and pieces whose twin starts at or after `drawnFrom`,
    // the start of the stretch known drawn up to them, which lies on that twin.
    void addStretch(CGPath& path, double from, double to, double drawnFrom) const {
        const auto at = [](CGPoint p, CGPoint q, double t) {
            if (t <= 0)
                return p;
            if (t >= 1)
                return q;
            return platform::CGPointMake(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
        };
        auto j = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), from) -
                                          ends.begin());
        for (; j < ends.size(); ++j) {
            const double start = startOf(j);
            if (start >= to)
                break;
            const double length = ends[j] - start;
            if (length <= 0 || (twins[j] != j && startOf(twins[j]) >= drawnFrom))
                continue;
            path.moveToPoint(at(points[j], points[j + 1], (from - start) / length));
            path.addLineToPoint(at(points[j], points[j + 1], (to - start) / length));
        }
    }
};

std::vector<std::shared_ptr<SegmentLayer>>
SegmentLayer::layersThrough(const std::vector<CGPoint>& points) {
    std::vector<std::shared_ptr<SegmentLayer>> layers;
    if (points.size() < 2)
        return layers;
    auto line = std::make_shared<Line>();
    line->points = points;
    // Pieces by their two points, either way round: a stroke is the same both ways.
    const auto key = [](CGPoint p, CGPoint q) {
        const bool swap = q.x < p.x || (q.x == p.x && q.y < p.y);
        return swap ? std::pair{q, p} : std::pair{p, q};
    };
    const auto hash = [](const std::pair<CGPoint, CGPoint>& piece) {
        const std::hash<double> h;
        return ((h(piece.first.x) * 31 + h(piece.first.y)) * 31 + h(piece.second.x)) * 31 +
               h(piece.second.y);
    };
    std::unordered_map<std::pair<CGPoint, CGPoint>, std::size_t, decltype(hash)> firsts(
        points.size(), hash);
    double walked = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const CGPoint p = points[k];
        const CGPoint q = points[k + 1];
        walked += std::hypot(q.x - p.x, q.y - p.y);
        line->ends.push_back(walked);
        line->twins.push_back(firsts.try_emplace(key(p, q), k).first->second);
    }
    const std::size_t last = line->ends.size() - 1;
    for (std::size_t k = 0; k <= last; ++k)
        if (line->twins[k] == k || k == last)
            layers.push_back(std::make_shared<SegmentLayer>(line, k));
    return layers;
}

SegmentLayer::SegmentLayer(std::shared_ptr<Line> line, std::size_t piece)
    : line_(std::move(line)), piece_(piece) {
    CGPath own;
    own.moveToPoint(line_->points[piece]);
    own.addLineToPoint(line_->points[piece + 1]);
    setPath(own);
}

CGPath SegmentLayer::shownPath() const {
    CGPath path;
    for (std::size_t j = 0; j <= piece_; ++j) {
        path.moveToPoint(line_->points[j]);
        path.addLineToPoint(line_->points[j + 1]);
    }
    return path;
}

void SegmentLayer::renderContent(CGContext& context) {
    Line::Drawn& drawn = line_->drawn;
    // Layers draw in order: a piece at or below the last one drawn starts another drawing.
    if (drawn.context != &context || piece_ <= drawn.lastPiece)
        drawn.any = false;
    drawn.context = &context;
    drawn.lastPiece = piece_;

    const std::optional<UIColor>& color = strokeColor();
    const double total = line_->ends[piece_];
    const double from = presentationStrokeStart() * total;
    const double to = presentationStrokeEnd() * total;
    if (!color || color->alpha() <= 0 || lineWidth() <= 0 || to <= from)
        return;
    const platform::CGRect frame = presentationFrame();
    const CGPoint origin = platform::CGPointMake(frame.origin.x - bounds().origin.x,
                                                 frame.origin.y - bounds().origin.y);
    if (drawn.any &&
        !(drawn.color == *color && drawn.width == lineWidth() && drawn.origin == origin))
        drawn.any = false;

    CGPath path;
    // Only an opaque stroke hides what lies under it; a translucent one shows its whole
    // stretch over the others and leaves what is known to be drawn as it was.
    const bool opaque = color->alpha() >= 1 && presentationOpacity() >= 1;
    if (!opaque || !drawn.any || to < drawn.from || from > drawn.to) {
        line_->addStretch(path, from, to, from);
        if (opaque)
            drawn = {&context, piece_, true, from, to, *color, lineWidth(), origin};
    } else {
        const double drawnFrom = std::min(drawn.from, from);
        if (from < drawn.from)
            line_->addStretch(path, from, drawn.from, drawnFrom);
        if (to > drawn.to)
            line_->addStretch(path, drawn.to, to, drawnFrom);
        drawn.from = drawnFrom;
        drawn.to = std::max(drawn.to, to);
    }
    if (path.isEmpty())
        return;
    context.setStrokeColor(*color);
    context.setLineWidth(lineWidth());
    context.setLineDash(0, {});
    context.addPath(path);
    context.strokePath();
}
