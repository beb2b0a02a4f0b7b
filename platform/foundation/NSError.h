#pragma once

#include <string>

namespace platform {

// An error value as the platform hands it to completions. A default-made value is the
// "empty" error: no domain, no message, code 0 — still an error, told apart from absent
// by the std::optional that carries it.
struct NSError {
    std::string domain;
    long code = 0;
    std::string message;

    std::string description() const;
};

// Error codes of the URL loading domain.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
inline constexpr long NSURLErrorUnknown = -1;
inline constexpr long NSURLErrorTimedOut = -1001;
inline constexpr long NSURLErrorUnsupportedURL = -1002;
inline constexpr long NSURLErrorCannotFindHost = -1003;
inline constexpr long NSURLErrorCannotConnectToHost = -1004;
inline constexpr long NSURLErrorNetworkConnectionLost = -1005;
inline constexpr long NSURLErrorDataLengthExceedsMaximum = -1103;

// Error domain of the JSON reader.
inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr long NSPropertyListReadCorruptError = 3840;

} // namespace platform
