#pragma once

#include "platform/ui/UIControl.h"

#include <string>

namespace platform {

// The root view of a layout file, when it names actions for the file's controls: each
// control's "action" name is looked up here once, as the file is read.
class UINibActionTarget {
public:
    virtual ~UINibActionTarget() = default;
    // Empty when the name is not an action of this view.
    virtual UIControl::Action actionNamed(const std::string& name) = 0;
};

} // namespace platform
