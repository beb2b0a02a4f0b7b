#pragma once

#include "platform/ui/CAAnimationValue.h"
#include "platform/ui/CAMediaTimingFunction.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// An animation of one layer property from a value to another over a duration. Adding it
// to a layer copies it; while it runs the layer shows the moving value (its presentation)
// and keeps its own (model) value, and when it ends it is removed.
class CABasicAnimation {
public:
    // finished is false when the animation was removed or replaced before its end.
    using DidStop = std::function<void(bool finished)>;

    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);
    explicit CABasicAnimation(std::string keyPath);

    const std::string& keyPath() const { return keyPath_; }
    // Unset: the value the layer shows when the animation is added.
    const CAAnimationValue& fromValue() const { return from_; }
    void setFromValue(CAAnimationValue value) { from_ = std::move(value); }
    // Unset: the layer's model value.
    const CAAnimationValue& toValue() const { return to_; }
    void setToValue(CAAnimationValue value) { to_ = std::move(value); }
    // Seconds; 0 takes the platform's default of 0.25.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    // Time on the main run loop's clock; 0: when added.
    double beginTime() const { return beginTime_; }
    void setBeginTime(double time) { beginTime_ = time; }
    const CAMediaTimingFunction& timingFunction() const { return timing_; }
    void setTimingFunction(const CAMediaTimingFunction& timing) { timing_ = timing; }
    const DidStop& didStop() const { return didStop_; }
    void setDidStop(DidStop handler) { didStop_ = std::move(handler); }

    // The value shown at `time` by the animation when it runs from `begin`.
    CAAnimationValue valueAt(double time, double begin) const;
    double effectiveDuration() const { return duration_ > 0 ? duration_ : 0.25; }

private:
    std::string keyPath_;
    CAAnimationValue from_;
    CAAnimationValue to_;
    double duration_ = 0;
    double beginTime_ = 0;
    CAMediaTimingFunction timing_;
    DidStop didStop_;
};

} // namespace platform
