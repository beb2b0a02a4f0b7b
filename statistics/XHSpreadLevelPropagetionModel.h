#pragma once

#include "statistics/Statistic.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// One spread level of a work: level 1 counts readers who came from the work's source,
// level 2 those reached through level-1 spreaders, and so on.
class XHSpreadLevelPropagetionModel {
public:
    using Text = std::optional<std::string>;

    // The points of the levels: xValue the level, yValue its count. The levels cover the
    // work's whole life, so `time` changes nothing and no date comes back. The completion
    // runs exactly once.
    static void requestWithSpreadLevelPropagetion(const std::string& nameId, long time,
                                                  CoordinateItemsCompletionHandle completion);
    // What the request does with the service's answer; callable without the network.
    static void handleAnswer(std::optional<nlohmann::json> json,
                             std::optional<platform::NSError> error,
                             std::optional<platform::NSDate> date,
                             const CoordinateItemsCompletionHandle& completion);

    static std::shared_ptr<XHSpreadLevelPropagetionModel>
    spreadLevelPropagetionWithDict(const nlohmann::json& dict);
    // Keys that name a field set it (numbers as their decimal text, null leaves it
    // absent); other keys are ignored.
    void initWithDict(const nlohmann::json& dict);

    const Text& appid() const { return appid_; }
    void setAppid(Text v) { appid_ = std::move(v); }
    const Text& count() const { return count_; }
    void setCount(Text v) { count_ = std::move(v); }
    const Text& level() const { return level_; }
    void setLevel(Text v) { level_ = std::move(v); }

private:
    Text appid_;
    Text count_;
    Text level_;
};
