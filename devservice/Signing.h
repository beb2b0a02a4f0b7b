#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devservice {

// The service's own digests, so that a fault in the app's signing shows up as a refusal
// instead of being mirrored.

// SHA-1 of the bytes as 40 lower-case hex digits.
std::string sha1Hex(std::string_view bytes);

// The works service's signature of a request head.
std::string worksSignature(std::string_view apikey, std::string_view nonce,
                           std::string_view timestamp, std::string_view apiSecret);

// How far a signed time stamp may lie from the server's clock, for both services.
inline constexpr std::chrono::minutes kClockTolerance{5};

// The milliseconds of a time stamp of exactly 13 digits; nothing for any other text.
std::optional<std::chrono::milliseconds> millisecondStamp(std::string_view text);

// Whether a signed time stamp lies within kClockTolerance of `now`.
bool isFresh(std::chrono::milliseconds stamp, std::chrono::system_clock::time_point now);

// The statistics service's "encode": the texts sorted by byte value, joined, digested.
std::string statisticsEncode(std::vector<std::string> texts);
std::string statisticsEncode(std::initializer_list<std::string_view> texts);

} // namespace devservice
