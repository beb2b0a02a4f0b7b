/*
 * Creates animations and computes the value an animation shows at a given moment. Elapsed time
 * divided by the effective duration, clamped to 0–1, goes through the timing function and then
 * interpolate.
 */
#include "platform/ui/CABasicAnimation.h"

#include <algorithm>
#include <utility>

namespace platform {

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
    return std::make_shared<CABasicAnimation>(std::move(keyPath));
}

CABasicAnimation::CABasicAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}

CAAnimationValue CABasicAnimation::valueAt(double time, double begin) const {
    // For example, an animation begun at 10 with duration 0.5 gives 0.5 at time 10.25. Times
    // before the begin give 0 and times after the end give 1, so the from and to values hold at
    // the edges.
    const double elapsed = std::clamp((time - begin) / effectiveDuration(), 0.0, 1.0);
    return interpolate(from_, to_, timing_.progressAt(elapsed));
}

} // namespace platform
