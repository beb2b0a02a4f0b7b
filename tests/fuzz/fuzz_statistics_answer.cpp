// Any body as the answer to each of the four statistics, read as the service client reads
// it; what the client reads must be what the JSON reader reads.
#include "config/Settings.h"
#include "platform/foundation/JSONSerialization.h"
#include "service/XHVemaroApi.h"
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
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto& settings = config::settings();
    const auto unbounded = XHVemaroApi::answerFromBody(body, settings.maxJsonDepth, size + 1);
    if (unbounded != platform::JSONSerialization::JSONObjectWithData(body))
        std::abort();
    const auto json =
        XHVemaroApi::answerFromBody(body, settings.maxJsonDepth, settings.maxStatisticsEntries);
    if (json && json != unbounded)
        std::abort();
    feed(XHReadingQuantityModel::handleAnswer, json);
    feed(XHShareRatioModel::handleAnswer, json);
    feed(XHHeatProPagetionModel::handleAnswer, json);
    feed(XHSpreadLevelPropagetionModel::handleAnswer, json);
    return 0;
}
