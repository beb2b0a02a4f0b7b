// Any JSON text as the entries of an hourly statistics answer.
#include "platform/foundation/JSONSerialization.h"
#include "service/XHAlgorithm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto json = platform::JSONSerialization::JSONObjectWithData(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    const std::size_t count = json->is_array() ? json->size() : 0;
    const auto result = cutOutTime(*json);
    if (result.size() != count)
        std::abort(); // one entry out for each entry in
    return 0;
}
