#pragma once

#include <string>

namespace testsupport {

// A PNG of `width` x `height` pixels, the same bytes on every call: a diagonal gradient
// under a light disc, so that no two corners read alike.
std::string pngOf(int width, int height);

} // namespace testsupport
