#include "statistics/XHShareRatioModel.h"

#include "platform/foundation/JSONSerialization.h"
#include "service/XHVemaroApi.h"
#include "statistics/AnswerPoints.h"

#include <utility>
#include <vector>

void XHShareRatioModel::requestWithshareRatio(const std::string& nameId, long time,
                                              CoordinateItemsCompletionHandle completion) {
    XHVemaroApi::apiRequestDataWithNameId(
        nameId, time, 1, [completion = std::move(completion)](auto json, auto error, auto date) {
            handleAnswer(std::move(json), std::move(error), date, completion);
        });
}

void XHShareRatioModel::handleAnswer(std::optional<nlohmann::json> json,
                                     std::optional<platform::NSError> error,
                                     std::optional<platform::NSDate> date,
                                     const CoordinateItemsCompletionHandle& completion) {
    // A null or missing "data" is how the service says it has none; other shapes count
    // the same: no points at all rather than an empty list.
    const auto entries = error ? std::nullopt : hourEntries(json);
    if (!error && !entries) {
        if (completion)
            completion(std::nullopt, std::nullopt, date);
        return;
    }
    answerWithPoints(entries ? &*entries : nullptr, std::move(error), date, completion,
                     [](const nlohmann::json& entry) {
                         auto model = shareRatioWithDict(entry);
                         return CoordinateItem::coordinateItemWithXValue(model->time(),
                                                                         model->rate());
                     });
}

std::shared_ptr<XHShareRatioModel>
XHShareRatioModel::shareRatioWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHShareRatioModel>();
    model->initWithDict(dict);
    return model;
}

void XHShareRatioModel::initWithDict(const nlohmann::json& dict) {
    count_ = platform::jsonText(dict, "count");
    rank_ = platform::jsonText(dict, "rank");
    rate_ = platform::jsonText(dict, "rate");
    time_ = platform::jsonText(dict, "time").value_or("");
}
