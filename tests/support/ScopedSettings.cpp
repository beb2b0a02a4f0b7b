/*
 * Copies both settings at construction and assigns the copies back in restore().
 */
#include "tests/support/ScopedSettings.h"

ScopedSettings::ScopedSettings()
    : savedApp_(config::settings()), savedPlatform_(platform::platformSettings()) {}

void ScopedSettings::restore() {
    config::settings() = savedApp_;
    platform::setPlatformSettings(savedPlatform_);
}
