/*
 * Defines the heat propagation statistic: service type 2, hourly entries, and an empty list when
 * the answer has no readable entries. Requests and answers go through the shared requestStatistic
 * and readStatisticAnswer with this row. Each entry becomes a model through setTextFields, and
 * then a point with the hour as x and the count as y.
 */
#include "statistics/XHHeatProPagetionModel.h"

#include <utility>

namespace {

// A missing "time" or "count" stays absent in the model and goes into the point as it is.
std::shared_ptr<CoordinateItem> pointOf(const nlohmann::json& entry) {
    auto model = XHHeatProPagetionModel::hearProPagetionWithDict(entry);
    return CoordinateItem::coordinateItemWithXValue(model->time(), model->count());
}

// The first number is the service's statistics type for this statistic.
const Statistic heatPropagation{2, Statistic::Entries::Hours, Statistic::WithoutEntries::EmptyList,
                                &pointOf};

} // namespace

void XHHeatProPagetionModel::requestWithHeatProPagetion(
    const std::string& nameId, long time, CoordinateItemsCompletionHandle completion) {
    requestStatistic(heatPropagation, nameId, time, std::move(completion));
}

void XHHeatProPagetionModel::handleAnswer(std::optional<nlohmann::json> json,
                                          std::optional<platform::NSError> error,
                                          std::optional<platform::NSDate> date,
                                          const CoordinateItemsCompletionHandle& completion) {
    readStatisticAnswer(heatPropagation, std::move(json), std::move(error), date, completion);
}

std::shared_ptr<XHHeatProPagetionModel>
XHHeatProPagetionModel::hearProPagetionWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHHeatProPagetionModel>();
    model->initWithDict(dict);
    return model;
}

void XHHeatProPagetionModel::initWithDict(const nlohmann::json& dict) {
    // Only "count" and "time" are read; any other key in the entry is ignored.
    setTextFields(dict, {{"count", &count_}, {"time", &time_}});
}
