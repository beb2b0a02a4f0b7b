/*
 * Reads JSON through nlohmann::json with a nesting check in front, and turns scalar values into
 * text. parseJSONText scans the brackets with nestingWithin before parsing, so a too-deep text is
 * rejected as a discarded value before any value is built. JSONObjectWithData adds the
 * object-or-list top-level rule and reports failures as NSError. jsonDepthWithin checks values
 * already built, and jsonText renders a scalar as model text.
 */
#include "platform/foundation/JSONSerialization.h"

#include "platform/foundation/PlatformSettings.h"

#include <charconv>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The brackets outside strings, counted before parsing. The parser itself does not
// recurse, but copying, comparing and writing a value do, so a value deeper than the
// limit must never be built. For a well-formed text this depth is exact; a malformed
// one fails in the parser anyway.
bool nestingWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        // "[{\"a\":\"]\"}]" reaches depth 2; the bracket inside the string is not counted.
        case '[':
        case '{':
            if (++depth > limit)
                return false;
            break;
        case ']':
        case '}':
            // A stray closing bracket at depth 0 is ignored; the parser rejects that text anyway.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

nlohmann::json parseJSONText(std::string_view text) {
    if (!nestingWithin(text, platformSettings().maxJsonDepth))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    // With exceptions off, malformed text gives a discarded value rather than throwing.
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

bool jsonDepthWithin(const nlohmann::json& value, std::size_t limit) {
    // An explicit stack of node and depth pairs; with [[1]] and a limit of 1, the outer list
    // passes at depth 1 and the inner one fails at depth 2.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        if (depth > limit)
            return false;
        for (const auto& child : *node)
            if (child.is_structured())
                pending.emplace_back(&child, depth + 1);
    }
    return true;
}

std::optional<nlohmann::json> JSONSerialization::JSONObjectWithData(std::string_view data,
                                                                    NSError* error) {
    auto fail = [&](std::string message) -> std::optional<nlohmann::json> {
        if (error)
            *error =
                NSError{NSCocoaErrorDomain, NSPropertyListReadCorruptError, std::move(message)};
        return std::nullopt;
    };
    nlohmann::json value = parseJSONText(data);
    if (value.is_discarded())
        return fail("The data couldn't be read because it isn't in the correct format.");
    // A top-level scalar parses, but is refused here.
    if (!value.is_object() && !value.is_array())
        return fail("JSON text did not start with array or object.");
    return value;
}

std::optional<std::string> jsonText(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: {
        char buffer[64];
        // to_chars with no format gives the shortest text that reads back as the same double; 64
        // characters hold any of them.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
        return std::string(buffer, result.ptr);
    }
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> jsonText(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return jsonText(*it);
}

} // namespace platform
