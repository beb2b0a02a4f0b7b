#pragma once

#include "platform/graphics/CGPath.h"
#include "platform/graphics/CGRect.h"
#include "platform/graphics/UIColor.h"

#include <variant>

namespace platform {

// A value an animation moves between: a number (opacity, stroke end), a frame, a colour
// or a path. monostate: no value (an animation's unset end, an unknown key path).
using CAAnimationValue = std::variant<std::monostate, double, CGRect, UIColor, CGPath>;

// The value at `t` (0: from, 1: to). Values of different kinds give `to`.
CAAnimationValue interpolate(const CAAnimationValue& from, const CAAnimationValue& to, double t);

} // namespace platform
