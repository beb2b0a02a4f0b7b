#include "platform/ui/UITapGestureRecognizer.h"

namespace platform {

UITapGestureRecognizer::UITapGestureRecognizer(Action action) : action_(std::move(action)) {}

void UITapGestureRecognizer::recognize(Passkey<TouchDispatcher>) {
    // A copy: the action may replace or release this recogniser.
    const Action action = action_;
    if (action)
        action(*this);
}

} // namespace platform
