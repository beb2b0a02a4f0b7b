#pragma once

#include "platform/components/SocialAccount.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The input of one sign-in: an own account, or what a social sign-in returned.
class XHLoginModel {
public:
    const std::optional<std::string>& userName() const { return userName_; }
    void setUserName(std::optional<std::string> v) { userName_ = std::move(v); }
    const std::optional<std::string>& pwd() const { return pwd_; }
    void setPwd(std::optional<std::string> v) { pwd_ = std::move(v); }
    // Response data of the social client keyed by platform name ("wxsession", "qq",
    // "sina"), each an object of the texts "accessToken", "username" and "usid".
    const std::shared_ptr<nlohmann::json>& callData() const { return callData_; }
    void setCallData(std::shared_ptr<nlohmann::json> v) { callData_ = std::move(v); }
    const std::shared_ptr<platform::SocialAccount>& snsAccount() const { return snsAccount_; }
    void setSnsAccount(std::shared_ptr<platform::SocialAccount> v) { snsAccount_ = std::move(v); }

private:
    std::optional<std::string> userName_;
    std::optional<std::string> pwd_;
    std::shared_ptr<nlohmann::json> callData_;
    std::shared_ptr<platform::SocialAccount> snsAccount_;
};
