#pragma once

#include "platform/graphics/CGRect.h"
#include "platform/graphics/TextAttributes.h"

#include <cairo.h>

#include <memory>
#include <string_view>

namespace platform {

// A text laid out by Pango in the attributes' font: wrapped to a width, limited to a
// number of lines or a height (the last line ellipsized by a truncating line-break mode),
// aligned, then measured or drawn onto Cairo. Metrics do not depend on the target's scale.
// Any thread; a layout stays on the thread that made it.
class TextLayout {
public:
    TextLayout(std::string_view text, const TextAttributes& attributes);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lines wrap at this width; without a width each paragraph is one line.
    void setWidth(double width);
    // At most `maxLines` lines (0: any), and only those that fit into `maxHeight` (0: any
    // height); at least one line shows.
    void limitLines(int maxLines, double maxHeight);

    // The extent of the shown lines; zero for an empty text.
    CGSize size() const;
    int lineCount() const;
    // Where the glyphs put ink, relative to the top left of the first line: the line box
    // of size() leaves room above and below that most glyphs do not fill.
    CGRect inkRect() const;

    // Draws with the current source of `cr`, the top left of the first line at `topLeft`.
    void draw(cairo_t* cr, CGPoint topLeft) const;

private:
    void apply();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A laid-out text from a cache of the most recent ones: screens and charts draw and
// measure the same labels again and again. `width` < 0: one line per paragraph;
// `maxHeight` 0: any height. The reference holds until the next call on the same thread;
// each thread has a cache of its own.
const TextLayout& cachedTextLayout(std::string_view text, const TextAttributes& attributes,
                                   double width = -1, double maxHeight = 0);

} // namespace platform
