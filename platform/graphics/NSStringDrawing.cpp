/*
 * Measures texts through the per-thread layout cache and draws them into the current context,
 * which does nothing when no drawing pass has one.
 */
#include "platform/graphics/NSStringDrawing.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"

namespace platform {

CGSize sizeWithAttributes(std::string_view text, const TextAttributes& attributes) {
    // No width or height is given, so each paragraph is one line; the size is copied out before
    // the next cache call can replace the entry.
    return cachedTextLayout(text, attributes).size();
}

CGSize sizeWithFont(std::string_view text, const UIFont& font) {
    // Only the font differs from the defaults.
    TextAttributes attributes;
    attributes.font = font;
    return sizeWithAttributes(text, attributes);
}

void drawAtPoint(std::string_view text, CGPoint point, const TextAttributes& attributes) {
    if (CGContext* context = UIGraphicsGetCurrentContext())
        context->drawText(text, point, attributes);
}

void drawInRect(std::string_view text, const CGRect& rect, const TextAttributes& attributes) {
    if (CGContext* context = UIGraphicsGetCurrentContext())
        context->drawText(text, rect, attributes);
}

} // namespace platform
