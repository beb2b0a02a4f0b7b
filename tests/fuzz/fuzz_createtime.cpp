// Any text as a work's createtime.
#include "service/XHVemaroApi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto converted =
        XHVemaroApi::convertCreatetime(std::string(reinterpret_cast<const char*>(data), size));
    if (converted && converted->size() != 19)
        std::abort(); // always "yyyy-MM-dd HH:mm:ss"
    return 0;
}
