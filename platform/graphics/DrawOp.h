#pragma once

#include "platform/graphics/CGPath.h"
#include "platform/graphics/TextAttributes.h"
#include "platform/graphics/UIImage.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The operations a drawing context performs, with their geometry in the context's base
// coordinates (the translations of the drawing pass already applied) and the graphics
// state they were made with. A recording context keeps them; a Cairo context paints them.

struct StrokeOp {
    CGPath path;
    UIColor color;
    double lineWidth = 1;
    double alpha = 1;
    double dashPhase = 0;
    std::vector<double> dash; // empty: solid
};

struct FillOp {
    CGPath path;
    UIColor color;
    double alpha = 1;
};

struct TextOp {
    std::string text;
    // Into a rectangle: that rectangle. At a point: the point and the text's one-line size.
    CGRect rect;
    bool atPoint = false;
    TextAttributes attributes;
    double alpha = 1;
};

// Pixels that a painting context keeps between frames for the owner of the slot holding
// them; the owner empties the slot when what they show changes.
class CGRetainedRaster {
public:
    virtual ~CGRetainedRaster() = default;
};
using CGRasterSlot = std::unique_ptr<CGRetainedRaster>;

struct ImageOp {
    std::shared_ptr<const UIImage> image;
    CGRect rect;
    double alpha = 1;
    // Where a painting context may keep the picture scaled to the pixels it covers, for
    // the next draw of the same picture at the same size; may be null.
    std::shared_ptr<CGRasterSlot> cache;
};

// A blurred copy of a filled path behind what follows (a layer's shadow).
struct ShadowOp {
    CGPath path;
    UIColor color;
    CGSize offset;
    double blur = 0;
    double alpha = 1;
    // Where a painting context may keep the blurred mask for the next frame; may be null.
    std::shared_ptr<CGRasterSlot> cache;
};

struct ClipOp {
    CGPath path;
};

struct SaveOp {};
struct RestoreOp {};

// What is drawn between a group's begin and end is composited once, with the group's alpha.
struct BeginGroupOp {
    double alpha = 1;
};
struct EndGroupOp {};

using DrawOp = std::variant<StrokeOp, FillOp, TextOp, ImageOp, ShadowOp, ClipOp, SaveOp, RestoreOp,
                            BeginGroupOp, EndGroupOp>;

} // namespace platform
