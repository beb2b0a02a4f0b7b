// Any body as the answer to each of the four statistics.
#include "platform/foundation/JSONSerialization.h"
#include "statistics/XHHeatProPagetionModel.h"
#include "statistics/XHReadingQuantityModel.h"
#include "statistics/XHShareRatioModel.h"
#include "statistics/XHSpreadLevelPropagetionModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <typename Handler> void feed(Handler handle, const std::optional<nlohmann::json>& json) {
    int calls = 0;
    handle(json, std::nullopt, platform::NSDate(0), [&](auto items, auto, auto) {
        ++calls;
        if (items)
            for (const auto& item : *items)
                if (!item)
                    std::abort();
    });
    if (calls != 1)
        std::abort(); // exactly one completion per answer
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = platform::JSONSerialization::JSONObjectWithData(
        std::string_view(reinterpret_cast<const char*>(data), size));
    feed(XHReadingQuantityModel::handleAnswer, json);
    feed(XHShareRatioModel::handleAnswer, json);
    feed(XHHeatProPagetionModel::handleAnswer, json);
    feed(XHSpreadLevelPropagetionModel::handleAnswer, json);
    return 0;
}
