#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSError.h"
#include "statistics/charts/CoordinateItem.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a statistics request hands back: the points (absent when there are none to show),
// the request's error, and the start date of the asked period.
using CoordinateItemsCompletionHandle = std::function<void(
    std::optional<std::vector<std::shared_ptr<CoordinateItem>>> items,
    std::optional<platform::NSError> error, std::optional<platform::NSDate> date)>;

// What sets one statistic apart on its way from the service to the charts. Every
// statistic goes the same road (requestStatistic, readStatisticAnswer); a new one is a
// model class that makes its point from an entry, and one of these rows.
struct Statistic {
    enum class Entries {
        Hours,  // "data"."timecount", each "time" cut to "MM-dd HH"
        Levels, // "data", as it stands
    };
    // What an answer without readable entries hands back besides its date.
    enum class WithoutEntries {
        EmptyList,
        NoItems, // the service's way of saying it has no data for the work
    };

    int type; // the statistics type of XHVemaroApi
    Entries entries;
    WithoutEntries withoutEntries;
    // One answer entry (an object) as a chart point, through the statistic's model.
    std::shared_ptr<CoordinateItem> (*point)(const nlohmann::json& entry);
};

// Asks the service for the statistic and reads its answer; the completion runs exactly
// once, on the main thread.
void requestStatistic(const Statistic& statistic, const std::string& nameId, long time,
                      CoordinateItemsCompletionHandle completion);

// The end of every statistics answer: the request's error as it came with no items, or
// one point per entry in the answer's order. An answer that is not JSON or has another
// shape (an entry that is not an object included) counts as one without entries, with
// no error. Nothing without a completion.
void readStatisticAnswer(const Statistic& statistic, std::optional<nlohmann::json> json,
                         std::optional<platform::NSError> error,
                         std::optional<platform::NSDate> date,
                         const CoordinateItemsCompletionHandle& completion);

// The model side of an entry: each key that names one of `fields` sets it (a number as
// its decimal text, null leaves it absent); other keys are ignored.
void setTextFields(
    const nlohmann::json& entry,
    std::initializer_list<std::pair<std::string_view, std::optional<std::string>*>> fields);
