#include "statistics/XHHeatProPagetionModel.h"

#include "platform/foundation/JSONSerialization.h"
#include "service/XHVemaroApi.h"
#include "statistics/AnswerPoints.h"

#include <utility>
#include <vector>

void XHHeatProPagetionModel::requestWithHeatProPagetion(
    const std::string& nameId, long time, CoordinateItemsCompletionHandle completion) {
    XHVemaroApi::apiRequestDataWithNameId(
        nameId, time, 2, [completion = std::move(completion)](auto json, auto error, auto date) {
            handleAnswer(std::move(json), std::move(error), date, completion);
        });
}

void XHHeatProPagetionModel::handleAnswer(std::optional<nlohmann::json> json,
                                          std::optional<platform::NSError> error,
                                          std::optional<platform::NSDate> date,
                                          const CoordinateItemsCompletionHandle& completion) {
    const auto entries = error ? std::nullopt : hourEntries(json);
    answerWithPoints(entries ? &*entries : nullptr, std::move(error), date, completion,
                     [](const nlohmann::json& entry) {
                         auto model = hearProPagetionWithDict(entry);
                         return CoordinateItem::coordinateItemWithXValue(model->time(),
                                                                         model->count());
                     });
}

std::shared_ptr<XHHeatProPagetionModel>
XHHeatProPagetionModel::hearProPagetionWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHHeatProPagetionModel>();
    model->initWithDict(dict);
    return model;
}

void XHHeatProPagetionModel::initWithDict(const nlohmann::json& dict) {
    if (!dict.is_object())
        return;
    for (const auto& [key, value] : dict.items()) {
        if (key == "count")
            count_ = platform::jsonText(value);
        else if (key == "time")
            time_ = platform::jsonText(value);
    }
}
