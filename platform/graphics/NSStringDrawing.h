#pragma once

#include "platform/graphics/CGRect.h"
#include "platform/graphics/TextAttributes.h"

#include <string_view>

namespace platform {

// Measuring and drawing texts the way the platform's string drawing does. The drawing
// functions draw into the current context (UIGraphicsGetCurrentContext) and do nothing
// outside a drawing pass.

// The size of the text set in one line per paragraph; zero for an empty text.
CGSize sizeWithAttributes(std::string_view text, const TextAttributes& attributes);
CGSize sizeWithFont(std::string_view text, const UIFont& font);

void drawAtPoint(std::string_view text, CGPoint point, const TextAttributes& attributes);
void drawInRect(std::string_view text, const CGRect& rect, const TextAttributes& attributes);

} // namespace platform
