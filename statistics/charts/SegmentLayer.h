#pragma once

#include "platform/graphics/CGPoint.h"
#include "platform/ui/CAShapeLayer.h"

#include <cstddef>
#include <memory>
#include <vector>

// A segment layer of an hourly chart's line. The layers of one line share its points: the
// layer of piece k (point k to point k + 1) has that piece as its own path and shows the
// pieces 0 to k, unjoined, between its strokeStart and strokeEnd, as a shape layer holding
// that path would. Drawn one after another into one context with one stroke, each layer
// strokes only what the line's layers before it have not drawn there, and a piece that
// repeats an earlier one (the same two points) is not stroked again: a frame strokes each
// stretch of the line once, instead of once for every layer above it. A line has nothing
// to fill.
class SegmentLayer : public platform::CAShapeLayer {
public:
    // One layer for each pair of consecutive points, in order. A pair that repeats an
    // earlier one adds nothing to see and gets no layer, except the last pair: its layer
    // shows the whole line and so sets the pace at which the line is stroked in.
    static std::vector<std::shared_ptr<SegmentLayer>>
    layersThrough(const std::vector<platform::CGPoint>& points);

    struct Line;
    SegmentLayer(std::shared_ptr<Line> line, std::size_t piece);

    std::size_t piece() const { return piece_; }
    // The pieces 0 to piece(), each a move and a line.
    platform::CGPath shownPath() const;

protected:
    void renderContent(platform::CGContext& context) override;

private:
    std::shared_ptr<Line> line_;
    std::size_t piece_;
};
