/*
 * Records a page's drawing once through a CGContext subclass that stores operations, then replays
 * the part of it that meets a rectangle. The Recorder turns saves, clips and groups into a tree of
 * scopes rooted at index 0, and turns each other operation into a mark with its operation index,
 * scope and ink bounds. record() then calls index(), which lists each mark under every horizontal
 * band its bounds cross. operationsMeeting gathers the marks from the bands a rectangle covers and
 * keeps those that meet it, back in recording order. It re-emits opening operations and the
 * matching RestoreOp or EndGroupOp so each mark runs under its recorded scopes; draw hands that
 * list to a context.
 */
#include "platform/web/HtmlPageDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Bands of the page: enough for a frame to find its operations in two or three of them,
// and never so many that a page made very tall costs memory for empty ones.
constexpr double kBandHeight = 512;
// Caps bands at kMaxBands + 1; a taller page gets taller bands instead of more of them.
constexpr std::size_t kMaxBands = 8192;

CGRect grown(const CGRect& rect, double by) {
    return CGRectMake(rect.origin.x - by, rect.origin.y - by, rect.size.width + 2 * by,
                      rect.size.height + 2 * by);
}

// Where an operation may put ink. Glyphs may reach out of their line box (accents,
// descenders of large fonts), so texts count with a margin of half their size.
CGRect inkBounds(const DrawOp& op) {
    // Strokes grow by their full line width, and shadows are moved by their offset and then grown
    // by twice their blur. Any other kind gets a null rectangle, which index() leaves out of every
    // band.
    return std::visit(
        [](const auto& o) -> CGRect {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, StrokeOp>)
                return grown(o.path.boundingBox(), o.lineWidth);
            else if constexpr (std::is_same_v<T, FillOp>)
                return o.path.boundingBox();
            else if constexpr (std::is_same_v<T, TextOp>)
                return grown(o.rect, o.attributes.font.pointSize() / 2);
            else if constexpr (std::is_same_v<T, ImageOp>)
                return o.rect;
            else if constexpr (std::is_same_v<T, ShadowOp>)
                return grown(CGRectOffset(o.path.boundingBox(), o.offset.width, o.offset.height),
                             2 * o.blur);
            else
                return CGRectNull;
        },
        op);
}

// Edges touching count: a line of zero width on a frame's edge is still drawn.
bool meets(const CGRect& a, const CGRect& b) {
    return a.origin.x <= b.origin.x + b.size.width && b.origin.x <= a.origin.x + a.size.width &&
           a.origin.y <= b.origin.y + b.size.height && b.origin.y <= a.origin.y + a.size.height;
}

} // namespace

// Keeps what a page's drawing performs, with the scope each operation is drawn in.
class HtmlPageDrawing::Recorder final : public CGContext {
public:
    explicit Recorder(HtmlPageDrawing& drawing) : drawing_(drawing) {}

protected:
    // RestoreOp and EndGroupOp are not stored; operationsMeeting writes them anew when it leaves a
    // scope. A clip has no closing operation and ends with the scope that holds it.
    void perform(const DrawOp& op) override {
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, SaveOp>)
                    open(Scope::Save, op);
                else if constexpr (std::is_same_v<T, ClipOp>)
                    open(Scope::Clip, op);
                else if constexpr (std::is_same_v<T, BeginGroupOp>)
                    open(Scope::Group, op);
                else if constexpr (std::is_same_v<T, RestoreOp>)
                    close(Scope::Save);
                else if constexpr (std::is_same_v<T, EndGroupOp>)
                    close(Scope::Group);
                else
                    mark(op);
            },
            op);
    }

private:
    void open(Scope::Kind kind, const DrawOp& op) {
        drawing_.ops_.push_back(op);
        drawing_.scopes_.push_back(
            {kind, current_, static_cast<std::uint32_t>(drawing_.ops_.size() - 1)});
        current_ = static_cast<std::uint32_t>(drawing_.scopes_.size() - 1);
    }

    // Leaves the innermost scope of `kind` and the clips inside it.
    void close(Scope::Kind kind) {
        std::uint32_t scope = current_;
        // Walks outward past other kinds: under Save 1 holding Clip 2, a restore at scope 2
        // reaches 1 and returns to the root, leaving the clip too. A restore or group end with no
        // open scope of its kind leaves current_ as it is.
        while (scope != 0 && drawing_.scopes_[scope].kind != kind)
            scope = drawing_.scopes_[scope].parent;
        if (scope != 0)
            current_ = drawing_.scopes_[scope].parent;
    }

    void mark(const DrawOp& op) {
        drawing_.ops_.push_back(op);
        drawing_.marks_.push_back(
            {static_cast<std::uint32_t>(drawing_.ops_.size() - 1), current_, inkBounds(op)});
    }

    HtmlPageDrawing& drawing_;
    std::uint32_t current_ = 0;
};

HtmlPageDrawing::HtmlPageDrawing(CGSize size) : size_(size) {
    // Scope 0 is the root, so every walk up through parents stops at 0.
    scopes_.push_back({Scope::Root, 0, 0});
}

std::shared_ptr<const HtmlPageDrawing>
HtmlPageDrawing::record(CGSize size, const std::function<void(CGContext& context)>& draw) {
    // Plain new, because the constructor is private and std::make_shared could not reach it.
    std::shared_ptr<HtmlPageDrawing> drawing(new HtmlPageDrawing(size));
    {
        Recorder recorder(*drawing);
        draw(recorder);
        recorder.unwind();
    }
    drawing->index();
    return drawing;
}

void HtmlPageDrawing::index() {
    const double height = std::max(size_.height, 0.0);
    // Bands are at least 512 high; a page 10,000,000 high gets bands of ceil(10,000,000 / 8192) =
    // 1221 and 8191 of them.
    bandHeight_ = std::max(kBandHeight, std::ceil(height / kMaxBands));
    // One band more than the page needs, for ink at or below the bottom edge.
    const auto count = static_cast<std::size_t>(std::ceil(height / bandHeight_)) + 1;
    bands_.assign(std::min(count, kMaxBands + 1), {});
    const auto bandOf = [&](double y) {
        // Negative positions and NaN fall in band 0; positions past the end fall in the last band.
        if (!(y > 0))
            return std::size_t{0};
        return std::min(bands_.size() - 1, static_cast<std::size_t>(y / bandHeight_));
    };
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const CGRect& bounds = marks_[i].bounds;
        if (CGRectIsNull(bounds))
            continue;
        const std::size_t last = bandOf(bounds.origin.y + bounds.size.height);
        // A mark crossing several bands is listed in each, and each band's list stays in recording
        // order.
        for (std::size_t band = bandOf(bounds.origin.y); band <= last; ++band)
            bands_[band].push_back(static_cast<std::uint32_t>(i));
    }
}

std::vector<DrawOp> HtmlPageDrawing::operationsMeeting(const CGRect& visible) const {
    std::vector<DrawOp> frame;
    // An empty drawing or a null rectangle yields no operations.
    if (bands_.empty() || CGRectIsNull(visible))
        return frame;
    const auto bandOf = [&](double y) {
        if (!(y > 0))
            return std::size_t{0};
        return std::min(bands_.size() - 1, static_cast<std::size_t>(y / bandHeight_));
    };
    std::vector<std::uint32_t> shown;
    const std::size_t last = bandOf(visible.origin.y + visible.size.height);
    for (std::size_t band = bandOf(visible.origin.y); band <= last; ++band)
        for (const std::uint32_t mark : bands_[band])
            if (meets(marks_[mark].bounds, visible))
                shown.push_back(mark);
    // Removes marks found in more than one band and restores recording order, since mark indices
    // grow with the operations.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());

    // The scopes entered, outermost first; each operation is drawn inside exactly the
    // scopes it was recorded in.
    std::vector<std::uint32_t> entered;
    std::vector<std::uint32_t> wanted;
    // Leaving a clip emits nothing; only saves and groups have a closing operation.
    const auto leave = [&](std::uint32_t scope) {
        if (scopes_[scope].kind == Scope::Save)
            frame.emplace_back(RestoreOp{});
        else if (scopes_[scope].kind == Scope::Group)
            frame.emplace_back(EndGroupOp{});
    };
    std::uint32_t inside = 0;
    for (const std::uint32_t index : shown) {
        const Mark& mark = marks_[index];
        // Consecutive marks in the same scope reuse what is already entered.
        if (mark.scope != inside) {
            wanted.clear();
            for (std::uint32_t scope = mark.scope; scope != 0; scope = scopes_[scope].parent)
                wanted.push_back(scope);
            std::reverse(wanted.begin(), wanted.end());
            // Keeps the shared outer scopes: with [1, 2, 5] entered and [1, 2, 7] wanted, only 5
            // is left and 7 entered.
            std::size_t common = 0;
            while (common < entered.size() && common < wanted.size() &&
                   entered[common] == wanted[common])
                ++common;
            while (entered.size() > common) {
                leave(entered.back());
                entered.pop_back();
            }
            for (std::size_t i = common; i < wanted.size(); ++i) {
                frame.push_back(ops_[scopes_[wanted[i]].opening]);
                entered.push_back(wanted[i]);
            }
            inside = mark.scope;
        }
        frame.push_back(ops_[mark.op]);
    }
    // Closes every scope still open, so each frame's saves and groups are balanced.
    while (!entered.empty()) {
        leave(entered.back());
        entered.pop_back();
    }
    return frame;
}

void HtmlPageDrawing::draw(CGContext& context, const CGRect& visible) const {
    context.drawOps(operationsMeeting(visible));
}

} // namespace platform
