#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "devservice/Answer.h"
#include "devservice/RecordedRequest.h"
#include "devservice/SampleStatistics.h"

namespace devservice {

// The statistics service: checks the platform id and the JSON signature of each request,
// then answers the sample statistics of the asked period.
class StatisticsApi {
public:
    using Time = std::chrono::system_clock::time_point;

    StatisticsApi(std::string pfid, std::string signingConstant);

    // "/analysis/app|share|stat/appId": appid, cntHD ("<days>H"), publishTime, pfid, signature.
    // `now` is the server's clock: the signature's time stamp must lie near it.
    Answer hourly(HourlyStatistic statistic, const RecordedRequest& request, Time now) const;
    // "/analysis/level/appId": appid, pfid, signature.
    Answer level(const RecordedRequest& request, Time now) const;

private:
    std::optional<Answer> checkSignature(const Fields& query, Time now) const;

    std::string pfid_;
    std::string signingConstant_;

    // Hourly answers already made: the same hours answer the same values, so an answer is
    // made once per statistic, work, period and hour of the clock. Nearly every request
    // only reads it, so readers share the lock.
    mutable std::shared_mutex cacheMutex_;
    mutable std::unordered_map<std::string, std::string> answers_;
};

} // namespace devservice
