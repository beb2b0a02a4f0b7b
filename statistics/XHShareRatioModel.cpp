/*
 * Requests a work's hourly share ratios and converts each entry into a point of hour and rate. The
 * request and the answer both pass through requestStatistic and readStatisticAnswer with the
 * shareRatio description.
 */
#include "statistics/XHShareRatioModel.h"

#include "platform/foundation/JSONSerialization.h"

#include <utility>

namespace {

std::shared_ptr<CoordinateItem> pointOf(const nlohmann::json& entry) {
    auto model = XHShareRatioModel::shareRatioWithDict(entry);
    // The rate goes in as the yValue just as it was read, so a missing rate leaves the point's
    // value absent. The reading-quantity points use a "(null)" text instead.
    return CoordinateItem::coordinateItemWithXValue(model->time(), model->rate());
}

// A null or missing "data" is how the service says it has none.
const Statistic shareRatio{1, Statistic::Entries::Hours, Statistic::WithoutEntries::NoItems,
                           &pointOf};

} // namespace

void XHShareRatioModel::requestWithshareRatio(const std::string& nameId, long time,
                                              CoordinateItemsCompletionHandle completion) {
    requestStatistic(shareRatio, nameId, time, std::move(completion));
}

void XHShareRatioModel::handleAnswer(std::optional<nlohmann::json> json,
                                     std::optional<platform::NSError> error,
                                     std::optional<platform::NSDate> date,
                                     const CoordinateItemsCompletionHandle& completion) {
    // This shares the request's description, so a direct call parses an answer exactly as a live
    // request would.
    readStatisticAnswer(shareRatio, std::move(json), std::move(error), date, completion);
}

std::shared_ptr<XHShareRatioModel>
XHShareRatioModel::shareRatioWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHShareRatioModel>();
    model->initWithDict(dict);
    return model;
}

void XHShareRatioModel::initWithDict(const nlohmann::json& dict) {
    // Each key is read on its own. count and rank are kept, but pointOf uses only time and rate.
    count_ = platform::jsonText(dict, "count");
    rank_ = platform::jsonText(dict, "rank");
    rate_ = platform::jsonText(dict, "rate");
    time_ = platform::jsonText(dict, "time").value_or("");
}
