#pragma once

#include <string>
#include <string_view>

namespace platform {

// How a blank that is not kept is written: "%20", or '+' as form bodies write it.
enum class SpaceEncoding { percent, plus };

// The text with every byte that `keep` refuses written as "%XX" (upper-case hex). Each
// address part and body format has its own set of kept bytes, so the caller names it.
std::string percentEncode(std::string_view text, bool (*keep)(unsigned char byte),
                          SpaceEncoding space = SpaceEncoding::percent);

} // namespace platform
