#pragma once

#include "config/Settings.h"
#include "platform/foundation/PlatformSettings.h"

// What of the app's configuration the platform is given at start-up: the simulated device
// and the limits on outside input, none of the services' keys or secrets.
platform::PlatformSettings platformSettingsFromConfig(const config::Settings& settings);
