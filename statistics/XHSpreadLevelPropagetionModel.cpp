/*
 * Requests a work's spread-level counts and turns each answer entry into a point of level and
 * count. The request and the answer both pass through requestStatistic and readStatisticAnswer
 * with the spreadLevel description.
 */
#include "statistics/XHSpreadLevelPropagetionModel.h"

#include <utility>

namespace {

std::shared_ptr<CoordinateItem> pointOf(const nlohmann::json& entry) {
    auto model = XHSpreadLevelPropagetionModel::spreadLevelPropagetionWithDict(entry);
    // Level and count go in as they were read, so an entry missing either one gives a point with
    // that value absent.
    return CoordinateItem::coordinateItemWithXValue(model->level(), model->count());
}

// Unlike the reading-quantity and share-ratio descriptions, which read hourly entries, this one
// reads its entries as Levels.
const Statistic spreadLevel{3, Statistic::Entries::Levels, Statistic::WithoutEntries::EmptyList,
                            &pointOf};

} // namespace

void XHSpreadLevelPropagetionModel::requestWithSpreadLevelPropagetion(
    const std::string& nameId, long time, CoordinateItemsCompletionHandle completion) {
    requestStatistic(spreadLevel, nameId, time, std::move(completion));
}

void XHSpreadLevelPropagetionModel::handleAnswer(
    std::optional<nlohmann::json> json, std::optional<platform::NSError> error,
    std::optional<platform::NSDate> date, const CoordinateItemsCompletionHandle& completion) {
    readStatisticAnswer(spreadLevel, std::move(json), std::move(error), date, completion);
}

std::shared_ptr<XHSpreadLevelPropagetionModel>
XHSpreadLevelPropagetionModel::spreadLevelPropagetionWithDict(const nlohmann::json& dict) {
    auto model = std::make_shared<XHSpreadLevelPropagetionModel>();
    model->initWithDict(dict);
    return model;
}

void XHSpreadLevelPropagetionModel::initWithDict(const nlohmann::json& dict) {
    // appid is stored, but pointOf uses only level and count.
    setTextFields(dict, {{"appid", &appid_}, {"count", &count_}, {"level", &level_}});
}
