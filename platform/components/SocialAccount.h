#pragma once

#include <optional>
#include <string>

namespace platform {

// The account a social platform signed in, as the social client hands it back.
struct SocialAccount {
    std::optional<std::string> openId;
    std::optional<std::string> usid; // the platform's own user id
    std::optional<std::string> unionId;
    std::optional<std::string> userName;
    std::optional<std::string> iconURL;
    std::optional<std::string> accessToken;
};

} // namespace platform
