#pragma once

#include "platform/graphics/CGPath.h"
#include "platform/graphics/DrawOp.h"
#include "platform/graphics/TextAttributes.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// A drawing context used the way Core Graphics is: a graphics state (colours, line width,
// alpha, dash, origin) with a save/restore stack, a current path built through the
// origin, and operations that stroke, fill, clip and draw text and images. It turns each
// operation into a DrawOp; a subclass says where the ops go (onto Cairo, into a list).
class CGContext {
public:
    virtual ~CGContext();

    void saveGState();
    void restoreGState();
    // Moves the origin; what follows is drawn relative to it.
    void translateCTM(double tx, double ty);
    CGPoint origin() const { return state_.origin; }

    void setStrokeColor(const UIColor& color) { state_.strokeColor = color; }
    void setFillColor(const UIColor& color) { state_.fillColor = color; }
    void setLineWidth(double width) { state_.lineWidth = width; }
    void setAlpha(double alpha);
    // Lengths drawn and left out in turn, from `phase` on; empty lengths: solid lines.
    void setLineDash(double phase, std::vector<double> lengths);
    const UIColor& strokeColor() const { return state_.strokeColor; }
    const UIColor& fillColor() const { return state_.fillColor; }
    double lineWidth() const { return state_.lineWidth; }
    double alpha() const { return state_.alpha; }

    void beginPath() { path_ = CGPath(); }
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    void closePath();
    void addRect(const CGRect& rect);
    void addEllipseInRect(const CGRect& rect);
    void addPath(const CGPath& path);
    bool isPathEmpty() const { return path_.isEmpty(); }

    // Each of these uses up the current path.
    void strokePath();
    void fillPath();
    void clip();

    void strokeRect(const CGRect& rect);
    void fillRect(const CGRect& rect);
    void strokeEllipseInRect(const CGRect& rect);
    void fillEllipseInRect(const CGRect& rect);
    void clipToRect(const CGRect& rect);

    // One line per paragraph, the top left of the first line at `point`.
    void drawText(std::string_view text, CGPoint point, const TextAttributes& attributes);
    // Wrapped to the rectangle's width, aligned in it; lines below its bottom are not shown.
    void drawText(std::string_view text, const CGRect& rect, const TextAttributes& attributes);
    // `cache` (may be null) lets a painting context keep the picture scaled to its size.
    void drawImage(const std::shared_ptr<const UIImage>& image, const CGRect& rect,
                   std::shared_ptr<CGRasterSlot> cache = nullptr);
    // `cache` (may be null) lets a painting context keep the blurred mask between frames.
    void drawShadow(const CGPath& path, const UIColor& color, CGSize offset, double blur,
                    std::shared_ptr<CGRasterSlot> cache = nullptr);
    // Draws what `draw` draws at the current origin. A context that paints pixels may
    // keep them in `slot` and show them again, unchanged, while the slot stays filled and
    // the scale stays; it then draws at the pixel corner nearest the origin, wherever the
    // origin moves. A recording context just records. The owner empties the slot whenever
    // what `draw` would draw changes.
    void drawRetained(CGRasterSlot& slot, const std::function<void(CGContext&)>& draw) {
        performRetained(slot, draw);
    }

    // What follows, until the end, is composited as one picture with the current alpha;
    // inside, the alpha starts again at 1.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // Performs ops recorded elsewhere, relative to the current origin and under the
    // current alpha.
    void drawOps(const std::vector<DrawOp>& ops);
    // Restores every saved state and ends every open transparency layer.
    void unwind();

protected:
    virtual void perform(const DrawOp& op) = 0;
    virtual void performRetained(CGRasterSlot& slot, const std::function<void(CGContext&)>& draw);

private:
    struct State {
        UIColor strokeColor = UIColor::blackColor();
        UIColor fillColor = UIColor::blackColor();
        double lineWidth = 1;
        double alpha = 1;
        double dashPhase = 0;
        std::vector<double> dash;
        CGPoint origin;
    };
    struct Saved {
        State state;
        bool group; // saved by beginTransparencyLayer
    };

    CGPoint toBase(double x, double y) const;

    State state_;
    std::vector<Saved> saved_;
    CGPath path_;
};

} // namespace platform
