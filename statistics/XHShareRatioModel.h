#pragma once

#include "statistics/Statistic.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// One hour of a work's share ratio: shares divided by views.
class XHShareRatioModel {
public:
    using Text = std::optional<std::string>;

    // The points of the day (time 0 today, 1..6 days ago) or of the week (8): xValue the
    // hour "MM-dd HH", yValue the rate. No items when the service has no data for the
    // work. The completion runs exactly once.
    static void requestWithshareRatio(const std::string& nameId, long time,
                                      CoordinateItemsCompletionHandle completion);
    // What the request does with the service's answer; callable without the network.
    static void handleAnswer(std::optional<nlohmann::json> json,
                             std::optional<platform::NSError> error,
                             std::optional<platform::NSDate> date,
                             const CoordinateItemsCompletionHandle& completion);

    static std::shared_ptr<XHShareRatioModel> shareRatioWithDict(const nlohmann::json& dict);
    // Reads "count", "rank", "rate" and "time" only; a missing or null "time" becomes "",
    // so that its point matches no hour.
    void initWithDict(const nlohmann::json& dict);

    const Text& count() const { return count_; }
    void setCount(Text v) { count_ = std::move(v); }
    const Text& rank() const { return rank_; }
    void setRank(Text v) { rank_ = std::move(v); }
    const Text& rate() const { return rate_; }
    void setRate(Text v) { rate_ = std::move(v); }
    const Text& time() const { return time_; }
    void setTime(Text v) { time_ = std::move(v); }

private:
    Text count_;
    Text rank_;
    Text rate_;
    Text time_;
};
