#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGRect.h"
#include "platform/graphics/DrawOp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The drawing of a laid-out page, recorded once, on any thread, and drawn from then on in
// part: the operations that meet a rectangle, in the order they were recorded and under
// the clips and saved states they were recorded in. Operations are indexed by horizontal
// bands of the page, so that finding those of a screen costs what the screen shows, not
// what the page holds. Never changes once recorded; any thread may draw it.
class HtmlPageDrawing {
public:
    // What `draw` draws onto a page of `size` (page coordinates, top left at the origin).
    static std::shared_ptr<const HtmlPageDrawing>
    record(CGSize size, const std::function<void(CGContext& context)>& draw);

    CGSize size() const { return size_; }

    // Draws the operations that meet `visible` (page coordinates) relative to the
    // context's origin.
    void draw(CGContext& context, const CGRect& visible) const;
    // The operations draw() would perform, for tests of what a frame draws.
    std::vector<DrawOp> operationsMeeting(const CGRect& visible) const;

    HtmlPageDrawing(const HtmlPageDrawing&) = delete;
    HtmlPageDrawing& operator=(const HtmlPageDrawing&) = delete;

private:
    class Recorder;

    // A saved state, a clip or a transparency group, opened by ops_[opening] and lasting
    // until the state is restored or the group ends; the root (0) has no opening.
    struct Scope {
        enum Kind : std::uint8_t { Root, Save, Clip, Group } kind;
        std::uint32_t parent;
        std::uint32_t opening;
    };
    // An operation that puts something on the page.
    struct Mark {
        std::uint32_t op;
        std::uint32_t scope;
        CGRect bounds;
    };

    explicit HtmlPageDrawing(CGSize size);
    void index();

    CGSize size_;
    std::vector<DrawOp> ops_;
    std::vector<Scope> scopes_;
    std::vector<Mark> marks_;
    double bandHeight_ = 1;
    std::vector<std::vector<std::uint32_t>> bands_; // marks meeting each band, in order
};

} // namespace platform
