#include "statistics/XHReadingQuantityModel.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Log.h"
#include "service/XHVemaroApi.h"
#include "statistics/AnswerPoints.h"

#include <cstdio>
#include <utility>
#include <vector>

void XHReadingQuantityModel::requestWithReadingQuantity(
    const std::string& nameId, long time, CoordinateItemsCompletionHandle completion) {
    XHVemaroApi::apiRequestDataWithNameId(
        nameId, time, 0, [completion = std::move(completion)](auto json, auto error, auto date) {
            handleAnswer(std::move(json), std::move(error), date, completion);
        });
}

void XHReadingQuantityModel::handleAnswer(std::optional<nlohmann::json> json,
                                          std::optional<platform::NSError> error,
                                          std::optional<platform::NSDate> date,
                                          const CoordinateItemsCompletionHandle& completion) {
    const auto entries = error ? std::nullopt : hourEntries(json);
    answerWithPoints(entries ? &*entries : nullptr, std::move(error), date, completion,
                     [](const nlohmann::json& entry) {
                         auto model = readingQuantityWithDict(entry);
                         // The count goes in as its text would be formatted, so a missing
                         // count still gives a text; it reads as 0.
                         auto item = CoordinateItem::coordinateItemWithXValue(
                             model->time(), model->count().value_or("(null)"));
                         char line[64];
                         std::snprintf(line, sizeof line, "%f", coordinateNumber(item->yValue()));
                         platform::NSLog(line);
                         return item;
                     });
}

std::shared_ptr<XHReadingQuantityModel>
XHReadingQuantityModel::readingQuantityWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHReadingQuantityModel>();
    model->initWithDict(dict);
    return model;
}

void XHReadingQuantityModel::initWithDict(const nlohmann::json& dict) {
    if (!dict.is_object())
        return;
    for (const auto& [key, value] : dict.items()) {
        if (key == "count")
            count_ = platform::jsonText(value);
        else if (key == "meancnt")
            meancnt_ = platform::jsonText(value);
        else if (key == "time")
            time_ = platform::jsonText(value);
    }
}
