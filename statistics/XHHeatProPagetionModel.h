#pragma once

#include "statistics/Statistic.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// One hour of a work's heat propagation.
class XHHeatProPagetionModel {
public:
    using Text = std::optional<std::string>;

    // The points of the day (time 0 today, 1..6 days ago) or of the week (8): xValue the
    // hour "MM-dd HH", yValue the heat. The completion runs exactly once.
    static void requestWithHeatProPagetion(const std::string& nameId, long time,
                                           CoordinateItemsCompletionHandle completion);
    // What the request does with the service's answer; callable without the network.
    static void handleAnswer(std::optional<nlohmann::json> json,
                             std::optional<platform::NSError> error,
                             std::optional<platform::NSDate> date,
                             const CoordinateItemsCompletionHandle& completion);

    static std::shared_ptr<XHHeatProPagetionModel>
    hearProPagetionWithDict(const nlohmann::json& dict);
    // Keys that name a field set it (numbers as their decimal text, null leaves it
    // absent); other keys are ignored.
    void initWithDict(const nlohmann::json& dict);

    const Text& count() const { return count_; }
    void setCount(Text v) { count_ = std::move(v); }
    const Text& time() const { return time_; }
    void setTime(Text v) { time_ = std::move(v); }

private:
    Text count_;
    Text time_;
};
