/*
 * Hands out one shared device whose model is read from the platform settings at each call.
 */
#include "platform/ui/UIDevice.h"

#include "platform/foundation/PlatformSettings.h"

namespace platform {

UIDevice& UIDevice::currentDevice() {
    static UIDevice device;
    return device;
}

std::string UIDevice::model() const {
    return platformSettings().deviceModel;
}

} // namespace platform
