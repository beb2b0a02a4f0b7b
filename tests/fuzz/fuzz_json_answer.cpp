// Any body as a service answer: read it, then read every value as a model would.
#include "platform/foundation/JSONSerialization.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
void visit(const nlohmann::json& value, int depth) {
    (void)platform::jsonText(value);
    if (depth > 64 || !value.is_structured())
        return;
    for (const auto& child : value)
        visit(child, depth + 1);
    if (value.is_object()) {
        (void)platform::jsonText(value, "errorcode");
        (void)platform::jsonText(value, "data");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::NSError error;
    auto json = platform::JSONSerialization::JSONObjectWithData(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (json)
        visit(*json, 0);
    return 0;
}
