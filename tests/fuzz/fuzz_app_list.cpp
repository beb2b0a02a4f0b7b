// Any body as the works-list answer, read with a small works cap so that lists beyond it
// are reached; every work's texts read back alike from the model and from a copy.
#include "service/XHVemaroApi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t maxWorks = 16;
    const auto items = XHVemaroApi::appListFromBody(
        std::string_view(reinterpret_cast<const char*>(data), size), 256, maxWorks);
    if (!items)
        return 0; // over the cap
    if (items->empty() || items->size() > maxWorks)
        std::abort(); // a list read holds at least the placeholder and at most the cap
    for (const auto& item : *items) {
        const CellModel copy = *item;
        for (const char* key : {"createtime", "desc", "id", "imgPath", "name", "previewurl",
                                "updatetime", "total", "viewcount"})
            if (copy.valueForKey(key) != item->valueForKey(key))
                std::abort();
        if (item->name() != copy.valueForKey("name") || item->id() != copy.valueForKey("id"))
            std::abort();
    }
    return 0;
}
