// Any body as the works-list answer.
#include "service/XHVemaroApi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto items =
        XHVemaroApi::appListFromBody(std::string_view(reinterpret_cast<const char*>(data), size));
    if (items.empty())
        std::abort(); // there is always at least the placeholder
    return 0;
}
