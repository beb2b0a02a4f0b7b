#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// Digests for request signatures, and the hour stamps of statistics answers.

// SHA-1 of the text's UTF-8 bytes as 40 lower-case hex digits.
std::string getSha1String(std::string_view text);

// Sorts the texts by byte value, joins them without separator and digests the result.
std::string encodeSecurity(std::vector<std::string> texts);

// Drops the year and its dash ("yyyy-"), five characters of UTF-8 text, from the "time"
// text of each entry, in place, and returns the entries as a new list (copies: callers
// pass only values of the JSON reader, whose depth is bounded). A "time" of five
// characters or fewer becomes empty; a
// "time" that is not text, and an entry that is not an object, are left as they are.
nlohmann::json cutOutTime(nlohmann::json& entries);
