#pragma once

namespace testsupport {

// Runs the main loop until nothing is left for it now: no transfer running, no background
// work queued, no task posted. Timers due now run; later ones, on either clock, are not
// waited for. For checks that something did not happen, or happened once. False when
// transfers still run after `safetySeconds`.
bool runUntilIdle(double safetySeconds = 10);

} // namespace testsupport
