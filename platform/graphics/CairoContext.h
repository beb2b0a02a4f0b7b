#pragma once

#include "platform/graphics/CGContext.h"

#include <cairo.h>

#include <vector>

namespace platform {

// A drawing context that paints onto Cairo. Its base coordinates are the user space of
// `cr` at construction (points; the surface's device scale makes pixels).
class CairoContext final : public CGContext {
public:
    explicit CairoContext(cairo_t* cr);
    ~CairoContext() override;
    CairoContext(const CairoContext&) = delete;
    CairoContext& operator=(const CairoContext&) = delete;

protected:
    void perform(const DrawOp& op) override;
    // Keeps the picture as pixels at the target's scale, placed on whole pixels.
    void performRetained(CGRasterSlot& slot, const std::function<void(CGContext&)>& draw) override;

private:
    void paint(const StrokeOp& op);
    void paint(const FillOp& op);
    void paint(const TextOp& op);
    void paint(const ImageOp& op);
    void paintPicture(cairo_surface_t* picture, int width, int height, const CGRect& rect,
                      double alpha);
    void paint(const ShadowOp& op);
    void paintShadowMask(const ShadowOp& op, const CGRect& area, double scale,
                         cairo_surface_t* mask);
    void paint(const ClipOp& op);
    void paint(const SaveOp& op);
    void paint(const RestoreOp& op);
    void paint(const BeginGroupOp& op);
    void paint(const EndGroupOp& op);

    cairo_t* cr_;
    std::vector<double> groupAlphas_;
    int saves_ = 0;
};

} // namespace platform
