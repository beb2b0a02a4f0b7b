#pragma once

#include "platform/graphics/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The signed-in user, kept for the whole run: the last successful sign-in's name and
// avatar, and the callback that refills the sign-in form after a sign-out.
class XHUserInfoModel {
public:
    using RefillForm = std::function<void(const std::string& account, const std::string& password)>;

    static XHUserInfoModel& sharedUser();

    bool isAvatar() const { return isAvatar_; }
    void setIsAvatar(bool v) { isAvatar_ = v; }
    const std::optional<std::string>& userName() const { return userName_; }
    void setUserName(std::optional<std::string> v) { userName_ = std::move(v); }
    const std::shared_ptr<platform::UIImage>& userAvatar() const { return userAvatar_; }
    void setUserAvatar(std::shared_ptr<platform::UIImage> v) { userAvatar_ = std::move(v); }
    const std::optional<std::string>& avatarUrl() const { return avatarUrl_; }
    void setAvatarUrl(std::optional<std::string> v) { avatarUrl_ = std::move(v); }
    const RefillForm& haha() const { return haha_; }
    void setHaha(RefillForm v) { haha_ = std::move(v); }

private:
    XHUserInfoModel() = default;

    bool isAvatar_ = false;
    std::optional<std::string> userName_;
    std::shared_ptr<platform::UIImage> userAvatar_;
    std::optional<std::string> avatarUrl_;
    RefillForm haha_;
};
