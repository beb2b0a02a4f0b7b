#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace platform {

inline constexpr int kSocialResponseSuccess = 200;
inline constexpr int kSocialResponseFailed = 510;
inline constexpr int kSocialResponseCancelled = 5010;

// What the social client answers for a sign-in or a share.
struct SocialResponse {
    int responseCode = kSocialResponseFailed;
    // Keyed by platform name; for a sign-in each value holds "accessToken", "username"
    // and "usid".
    nlohmann::json data = nlohmann::json::object();
    std::string message;

    std::string description() const;
};

} // namespace platform
