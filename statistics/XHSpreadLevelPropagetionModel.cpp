#include "statistics/XHSpreadLevelPropagetionModel.h"

#include "platform/foundation/JSONSerialization.h"
#include "service/XHVemaroApi.h"
#include "statistics/AnswerPoints.h"

#include <utility>
#include <vector>

namespace {

// The level entries of an answer; absent when it has another shape.
const nlohmann::json* levelEntries(const std::optional<nlohmann::json>& answer) {
    if (!answer || !answer->is_object())
        return nullptr;
    auto data = answer->find("data");
    if (data == answer->end() || !data->is_array())
        return nullptr;
    for (const auto& entry : *data) {
        if (!entry.is_object())
            return nullptr;
    }
    return &*data;
}

} // namespace

void XHSpreadLevelPropagetionModel::requestWithSpreadLevelPropagetion(
    const std::string& nameId, long time, CoordinateItemsCompletionHandle completion) {
    XHVemaroApi::apiRequestDataWithNameId(
        nameId, time, 3, [completion = std::move(completion)](auto json, auto error, auto date) {
            handleAnswer(std::move(json), std::move(error), date, completion);
        });
}

void XHSpreadLevelPropagetionModel::handleAnswer(
    std::optional<nlohmann::json> json, std::optional<platform::NSError> error,
    std::optional<platform::NSDate> date, const CoordinateItemsCompletionHandle& completion) {
    const nlohmann::json* entries = error ? nullptr : levelEntries(json);
    answerWithPoints(entries, std::move(error), date, completion, [](const nlohmann::json& entry) {
        auto model = spreadLevelPropagetionWithDict(entry);
        return CoordinateItem::coordinateItemWithXValue(model->level(), model->count());
    });
}

std::shared_ptr<XHSpreadLevelPropagetionModel>
XHSpreadLevelPropagetionModel::spreadLevelPropagetionWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHSpreadLevelPropagetionModel>();
    model->initWithDict(dict);
    return model;
}

void XHSpreadLevelPropagetionModel::initWithDict(const nlohmann::json& dict) {
    if (!dict.is_object())
        return;
    for (const auto& [key, value] : dict.items()) {
        if (key == "appid")
            appid_ = platform::jsonText(value);
        else if (key == "count")
            count_ = platform::jsonText(value);
        else if (key == "level")
            level_ = platform::jsonText(value);
    }
}
