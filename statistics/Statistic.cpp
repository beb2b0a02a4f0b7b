/*
 * Turns a statistics answer into chart points in the way a Statistic describes. requestStatistic
 * passes the Statistic's type to XHVemaroApi and routes the answer to readStatisticAnswer.
 * readStatisticAnswer finds the entries by the Statistic's Entries kind, builds one point per
 * entry with statistic.point, and calls the completion with the request's date. An error passes
 * through unchanged. setTextFields copies named fields of an entry as text into the given targets.
 */
#include "statistics/Statistic.h"

#include "platform/foundation/JSONSerialization.h"
#include "service/XHAlgorithm.h"
#include "service/XHVemaroApi.h"

#include <utility>

namespace {

// The list at `key` of `object` when every element is an object; else none.
nlohmann::json* objectList(nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto list = object.find(key);
    if (list == object.end() || !list->is_array())
        return nullptr;
    for (const auto& entry : *list) {
        if (!entry.is_object())
            return nullptr;
    }
    // Returns a pointer into the answer itself, so it is valid only while that answer lives.
    // readStatisticAnswer keeps json alive until the points are built.
    return &*list;
}

// The entries of an answer, inside it; none when it has another shape.
const nlohmann::json* entriesOf(Statistic::Entries entries, std::optional<nlohmann::json>& answer) {
    if (!answer)
        return nullptr;
    switch (entries) {
    case Statistic::Entries::Hours: {
        if (!answer->is_object())
            return nullptr;
        const auto data = answer->find("data");
        if (data == answer->end())
            return nullptr;
        // objectList also returns none when "data" is not an object.
        nlohmann::json* timecount = objectList(*data, "timecount");
        if (timecount)
            cutOutTime(*timecount); // in place; the copy it returns is not needed
        return timecount;
    }
    case Statistic::Entries::Levels:
        // For levels, "data" itself must be the list of objects.
        return objectList(*answer, "data");
    }
    // Reached only for an Entries value outside the two named kinds.
    return nullptr;
}

} // namespace

void requestStatistic(const Statistic& statistic, const std::string& nameId, long time,
                      CoordinateItemsCompletionHandle completion) {
    XHVemaroApi::apiRequestDataWithNameId(
        nameId, time, statistic.type,
        [statistic, completion = std::move(completion)](auto json, auto error, auto date) {
            readStatisticAnswer(statistic, std::move(json), std::move(error), date, completion);
        });
}

void readStatisticAnswer(const Statistic& statistic, std::optional<nlohmann::json> json,
                         std::optional<platform::NSError> error,
                         std::optional<platform::NSDate> date,
                         const CoordinateItemsCompletionHandle& completion) {
    if (!completion)
        return;
    if (error) {
        completion(std::nullopt, std::move(error), date);
        return;
    }
    const auto entries = entriesOf(statistic.entries, json);
    // Under any other WithoutEntries setting, a misshapen answer yields an empty list instead of
    // absent items.
    if (!entries && statistic.withoutEntries == Statistic::WithoutEntries::NoItems) {
        completion(std::nullopt, std::nullopt, date);
        return;
    }
    std::vector<std::shared_ptr<CoordinateItem>> items;
    if (entries) {
        items.reserve(entries->size());
        for (const auto& entry : *entries)
            items.push_back(statistic.point(entry));
    }
    completion(std::move(items), std::nullopt, date);
}

void setTextFields(
    const nlohmann::json& entry,
    std::initializer_list<std::pair<std::string_view, std::optional<std::string>*>> fields) {
    // For a non-object entry every target keeps its value. A field the entry lacks also keeps its
    // value, and a present one is replaced by platform::jsonText of it.
    if (!entry.is_object())
        return;
    for (const auto& [name, field] : fields) {
        const auto value = entry.find(name);
        if (value != entry.end())
            *field = platform::jsonText(*value);
    }
}
