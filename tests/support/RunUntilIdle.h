#pragma once

#include <functional>
#include <source_location>

namespace testsupport {

// Runs the main loop until nothing is left for it now: no transfer running, no background
// work queued, no task posted. Timers due now run; later ones, on either clock, are not
// waited for. For checks that something did not happen, or happened once. False when
// transfers still run after `safetySeconds`.
bool runUntilIdle(double safetySeconds = 10);

// Runs the main loop, posted tasks and due timers, until `done` holds: for work of other
// threads, such as transfers, decodes and the network monitor's checks. A manual clock
// stands still meanwhile. When `done` still does not hold after `safetySeconds`, the
// running test fails at the caller's line and the answer is false, so that a test that
// cannot go on may stop: ASSERT_TRUE(waitFor(...)).
bool waitFor(const std::function<bool()>& done, double safetySeconds = 10,
             std::source_location caller = std::source_location::current());

} // namespace testsupport
