#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "statistics/Statistic.h"
#include "tests/service/ServiceFixture.h"

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

// What one request handed to its completion, and how often it was called.
struct Points {
    int calls = 0;
    std::optional<std::vector<std::shared_ptr<CoordinateItem>>> items;
    std::optional<platform::NSError> error;
    std::optional<platform::NSDate> date;

    CoordinateItemsCompletionHandle recorder() {
        return [this](auto newItems, auto newError, auto newDate) {
            ++calls;
            items = std::move(newItems);
            error = std::move(newError);
            date = newDate;
        };
    }
};

// The stand-in service with the settings pointed at it (see ServiceFixture), and the
// manual clock stopped at the real present, so that the service has statistics for the
// asked days and the start dates handed back can be predicted exactly.
class StatisticsModelsFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        now_ = platform::NSDate(static_cast<double>(std::time(nullptr)));
        platform::RunLoop::main().useManualClock(now_.timeIntervalSince1970());
    }

    platform::NSDate now_;
};
