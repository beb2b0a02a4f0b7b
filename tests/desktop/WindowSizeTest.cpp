#include "platform/desktop/WindowSize.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(WindowSize, FullSizeOrSmallerKeepingTheAspectRatio) {
    struct Case {
        int availableWidth, availableHeight;
        WindowSize expected;
    };
    const Case cases[] = {
        {1920, 1392, {750, 1334}}, // room enough
        {750, 1334, {750, 1334}},  // exactly
        {2560, 1392, {750, 1334}}, // never larger than the screen's pixels
        {1920, 1032, {580, 1032}}, // a 1080-line display: height decides
        {1366, 720, {405, 720}},   //
        {600, 1400, {600, 1067}},  // a tall, narrow area: width decides
        {0, 0, {750, 1334}},       // no display bounds known
        {-1, 900, {750, 1334}},    //
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitWindowSize(375, 667, 2, c.availableWidth, c.availableHeight), c.expected)
            << c.availableWidth << " x " << c.availableHeight;
}

} // namespace
