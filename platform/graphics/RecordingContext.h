#pragma once

#include "platform/graphics/CGContext.h"

#include <vector>

namespace platform {

// A drawing context that keeps its operations instead of painting them: what tests read
// to check a drawing by its geometry, and what a layer keeps as the picture of its last
// drawing pass.
class RecordingContext final : public CGContext {
public:
    const std::vector<DrawOp>& ops() const { return ops_; }
    std::vector<StrokeOp> strokes() const { return only<StrokeOp>(); }
    std::vector<FillOp> fills() const { return only<FillOp>(); }
    std::vector<TextOp> texts() const { return only<TextOp>(); }
    std::vector<ImageOp> images() const { return only<ImageOp>(); }
    std::vector<ShadowOp> shadows() const { return only<ShadowOp>(); }
    void clear() { ops_.clear(); }

protected:
    void perform(const DrawOp& op) override { ops_.push_back(op); }

private:
    template <typename T> std::vector<T> only() const {
        std::vector<T> found;
        for (const DrawOp& op : ops_)
            if (const T* o = std::get_if<T>(&op))
                found.push_back(*o);
        return found;
    }

    std::vector<DrawOp> ops_;
};

} // namespace platform
