/*
 * Requests the hourly reading quantity of a work and turns each answer entry into a chart point.
 * Both the request and the answer go through requestStatistic and readStatisticAnswer with the
 * readingQuantity description, whose entry converter is pointOf.
 */
#include "statistics/XHReadingQuantityModel.h"

#include "platform/foundation/Log.h"

#include <cstdio>
#include <utility>

namespace {

std::shared_ptr<CoordinateItem> pointOf(const nlohmann::json& entry) {
    auto model = XHReadingQuantityModel::readingQuantityWithDict(entry);
    // The count goes in as its text would be formatted, so a missing count still gives a
    // text; it reads as 0.
    auto item =
        CoordinateItem::coordinateItemWithXValue(model->time(), model->count().value_or("(null)"));
    char line[64];
    std::snprintf(line, sizeof line, "%f", coordinateNumber(item->yValue()));
    // Each point's numeric value is written to the log as the point is built.
    platform::NSLog(line);
    return item;
}

// The request and handleAnswer both use this one description, so an answer passed to handleAnswer
// directly is read the same way as one from a live request.
const Statistic readingQuantity{0, Statistic::Entries::Hours, Statistic::WithoutEntries::EmptyList,
                                &pointOf};

} // namespace

void XHReadingQuantityModel::requestWithReadingQuantity(
    const std::string& nameId, long time, CoordinateItemsCompletionHandle completion) {
    requestStatistic(readingQuantity, nameId, time, std::move(completion));
}

void XHReadingQuantityModel::handleAnswer(std::optional<nlohmann::json> json,
                                          std::optional<platform::NSError> error,
                                          std::optional<platform::NSDate> date,
                                          const CoordinateItemsCompletionHandle& completion) {
    readStatisticAnswer(readingQuantity, std::move(json), std::move(error), date, completion);
}

std::shared_ptr<XHReadingQuantityModel>
XHReadingQuantityModel::readingQuantityWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHReadingQuantityModel>();
    model->initWithDict(dict);
    return model;
}

void XHReadingQuantityModel::initWithDict(const nlohmann::json& dict) {
    // Only count, meancnt and time are read. meancnt is stored, but pointOf does not use it.
    setTextFields(dict, {{"count", &count_}, {"meancnt", &meancnt_}, {"time", &time_}});
}
