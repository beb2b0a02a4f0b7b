#include "platform/foundation/JSONSerialization.h"

#include <charconv>

namespace platform {

std::optional<nlohmann::json> JSONSerialization::JSONObjectWithData(std::string_view data,
                                                                    NSError* error) {
    auto fail = [&](std::string message) -> std::optional<nlohmann::json> {
        if (error)
            *error =
                NSError{NSCocoaErrorDomain, NSPropertyListReadCorruptError, std::move(message)};
        return std::nullopt;
    };
    nlohmann::json value = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return fail("The data couldn't be read because it isn't in the correct format.");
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
