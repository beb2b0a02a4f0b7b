#pragma once

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

// Tests that move time themselves: the main run loop's clock stands still until advance().
class ManualClockTest : public ::testing::Test {
protected:
    static constexpr double kStart = 1'000'000;

    void SetUp() override { platform::RunLoop::main().useManualClock(kStart); }
    void TearDown() override { platform::RunLoop::main().useRealClock(); }

    static void advance(double seconds) { platform::RunLoop::main().advance(seconds); }
    static double now() { return platform::RunLoop::main().now(); }
};
