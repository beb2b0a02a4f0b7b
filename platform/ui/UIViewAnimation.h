#pragma once

#include "platform/ui/CALayer.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The machinery behind UIView::animateWithDuration: while the animations block runs, the
// views' setters report which layer properties they change; after it, each change gets
// a layer animation from the value shown before to the new model value, and one
// completion waits for all of them.
class UIViewAnimation {
public:
    static void run(double duration, std::function<void()> animations,
                    std::function<void(bool finished)> completion);
    static bool isCollecting();
    // Call before the model value changes: the animation starts from what shows now.
    static void record(const std::shared_ptr<CALayer>& layer, const std::string& keyPath);
};

} // namespace platform
