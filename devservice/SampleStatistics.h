#pragma once

#include <ctime>
#include <string_view>

#include <nlohmann/json.hpp>

namespace devservice {

enum class HourlyStatistic { ReadingQuantity, ShareRatio, HeatPropagation };

// Sample statistics made up from the work id and the hour, so that every request for the
// same hour answers the same values. Data exists for the hours from the local midnight seven
// days before `now` up to the hour that contains `now`; a few hours are missing on purpose.

// The first moment with data for `now`: the local midnight seven days before.
std::time_t windowStart(std::time_t now);

// The "timecount" entries of the hours that begin in [from, to), in time order.
nlohmann::json hourlyEntries(HourlyStatistic statistic, std::string_view appid, std::time_t from,
                             std::time_t to, std::time_t now);

// The spread-level entries of a work; empty for a work without statistics.
nlohmann::json levelEntries(std::string_view appid);

bool hasStatistics(std::string_view appid);

} // namespace devservice
