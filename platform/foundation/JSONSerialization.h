#pragma once

#include "platform/foundation/NSError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The JSON reader. Its values are changeable containers: callers edit answers in place.
class JSONSerialization {
public:
    // The whole of `data` must be one JSON text whose top level is an object or a list
    // (a bare number or string counts as not JSON, as on the platform), nested no deeper
    // than platformSettings().maxJsonDepth. On failure the result is absent and `error`,
    // when given, says why; too deep a text fails exactly as a malformed one does.
    static std::optional<nlohmann::json> JSONObjectWithData(std::string_view data,
                                                            NSError* error = nullptr);
};

// Any one JSON text (a bare scalar too) nested no deeper than platformSettings().maxJsonDepth;
// a discarded value (is_discarded()) for anything else. Every JSON read from the network
// or the disk goes through here, so no value the app holds is deeper than the limit.
nlohmann::json parseJSONText(std::string_view text);

// True when no list or object inside `value` lies deeper than `limit`, the outermost
// counting 1 (so a scalar passes any limit). Walks without recursion.
bool jsonDepthWithin(const nlohmann::json& value, std::size_t limit);

// The text a model holds for a JSON value: a string as it stands, a number as its
// shortest decimal text (25 -> "25", 0.125 -> "0.125"), a boolean as "1" or "0".
// Null, lists and objects hold no text.
std::optional<std::string> jsonText(const nlohmann::json& value);

// jsonText of `object[key]`; absent when `object` is not an object or lacks the key.
std::optional<std::string> jsonText(const nlohmann::json& object, std::string_view key);

} // namespace platform
