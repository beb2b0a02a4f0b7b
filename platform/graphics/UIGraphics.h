#pragma once

#include "platform/graphics/CGContext.h"

namespace platform {

// The context of the drawing pass that is running; null outside one. Main thread only.
CGContext* UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContext& context);
void UIGraphicsPopContext();

} // namespace platform
