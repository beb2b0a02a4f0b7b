#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "devservice/Answer.h"
#include "devservice/RecordedRequest.h"
#include "devservice/SampleStatistics.h"

namespace devservice {

// The statistics service: checks the platform id and the JSON signature of each request,
// then answers the sample statistics of the asked period.
class StatisticsApi {
public:
    StatisticsApi(std::string pfid, std::string signingConstant);

    // "/analysis/app|share|stat/appId": appid, cntHD ("<days>H"), publishTime, pfid, signature.
    Answer hourly(HourlyStatistic statistic, const RecordedRequest& request, std::time_t now) const;
    // "/analysis/level/appId": appid, pfid, signature.
    Answer level(const RecordedRequest& request) const;

private:
    std::optional<Answer> checkSignature(const Fields& query) const;

    std::string pfid_;
    std::string signingConstant_;
};

} // namespace devservice
