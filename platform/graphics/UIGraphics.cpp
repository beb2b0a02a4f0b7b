/*
 * Keeps a process-wide stack of borrowed context pointers: push stores the address, the current
 * context is the top, and popping an empty stack does nothing. Pushes and pops must therefore
 * pair, and each context must outlive its time on the stack.
 */
#include "platform/graphics/UIGraphics.h"

#include <vector>

namespace platform {

namespace {
std::vector<CGContext*>& stack() {
    static std::vector<CGContext*> contexts;
    return contexts;
}
} // namespace

CGContext* UIGraphicsGetCurrentContext() {
    return stack().empty() ? nullptr : stack().back();
}

void UIGraphicsPushContext(CGContext& context) {
    stack().push_back(&context);
}

void UIGraphicsPopContext() {
    if (!stack().empty())
        stack().pop_back();
}

} // namespace platform
