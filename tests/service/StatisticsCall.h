#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSError.h"
#include "service/XHVemaroApi.h"
#include "tests/support/RunUntilIdle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// What a statistics request handed to its completion, and how often the completion ran.
struct StatisticsAnswer {
    int calls = 0;
    std::optional<nlohmann::json> json;
    std::optional<platform::NSError> error;
    std::optional<platform::NSDate> date;
};

// Asks the client for the statistics of type `type` of work `id`, `time` days back, and
// runs the main loop until the completion has run and nothing more is under way, so that
// a second call would be counted too.
inline StatisticsAnswer requestStatistics(const std::string& id, long time, int type) {
    StatisticsAnswer answer;
    XHVemaroApi::apiRequestDataWithNameId(id, time, type, [&](auto json, auto error, auto date) {
        ++answer.calls;
        answer.json = std::move(json);
        answer.error = std::move(error);
        answer.date = date;
    });
    testsupport::waitFor([&] { return answer.calls > 0; });
    EXPECT_TRUE(testsupport::runUntilIdle());
    return answer;
}
