#pragma once

#include "platform/graphics/UIImage.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The content of a share to one platform; fields left unset stay absent.
struct SocialShareContent {
    std::optional<std::string> title;
    std::optional<std::string> text;
    std::shared_ptr<UIImage> image;
    std::optional<std::string> url;
};

// The social client's share data, one content per platform name ("sina", "qzone", "qq",
// "wxsession", "wxtimeline"), kept between shares.
class SocialShareData {
public:
    static SocialShareData& defaultData();
    SocialShareContent& forPlatform(const std::string& platformName) {
        return contents_[platformName];
    }
    void clear() { contents_.clear(); }

private:
    std::map<std::string, SocialShareContent> contents_;
};

} // namespace platform
