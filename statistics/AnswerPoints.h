#pragma once

#include "statistics/CoordinateItem.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The end of every statistics answer: the request's error as it came, or one point per
// entry in the answer's order (none: an empty list). Nothing without a completion.
template <typename MakePoint>
void answerWithPoints(const nlohmann::json* entries, std::optional<platform::NSError> error,
                      std::optional<platform::NSDate> date,
                      const CoordinateItemsCompletionHandle& completion, MakePoint makePoint) {
    if (!completion)
        return;
    if (error) {
        completion(std::nullopt, std::move(error), date);
        return;
    }
    std::vector<std::shared_ptr<CoordinateItem>> items;
    if (entries) {
        items.reserve(entries->size());
        for (const auto& entry : *entries)
            items.push_back(makePoint(entry));
    }
    completion(std::move(items), std::nullopt, date);
}
