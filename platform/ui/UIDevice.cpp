#include "platform/ui/UIDevice.h"

#include "config/Settings.h"

namespace platform {

UIDevice& UIDevice::currentDevice() {
    static UIDevice device;
    return device;
}

std::string UIDevice::model() const {
    return config::settings().deviceModel;
}

} // namespace platform
