#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devservice {

// Name and value pairs in the order in which they arrived; names may repeat.
using Fields = std::vector<std::pair<std::string, std::string>>;

// The value of the first field called `name`, or nothing.
std::optional<std::string> fieldValue(const Fields& fields, std::string_view name);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The value of the first field whose name equals `name` ignoring ASCII case, as header names
// compare.
std::optional<std::string> headerValue(const Fields& headers, std::string_view name);

// Decodes %XX escapes (and '+' as a blank when asked); an escape that is not two hex digits
// stays as written, as browsers do.
std::string percentDecode(std::string_view text, bool plusIsBlank);

// application/x-www-form-urlencoded: used for form bodies and for query strings alike.
Fields decodeForm(std::string_view text);

// The pairs of a Cookie header ("a=1; b=2").
Fields parseCookies(std::string_view header);

} // namespace devservice
