#pragma once

#include "platform/components/SocialAccount.h"
#include "platform/components/SocialResponse.h"
#include "platform/components/SocialShareData.h"
#include "platform/components/SocialUIDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UIViewController;

// The app's keys and ids for the sharing service and the social platforms.
struct SocialConfiguration {
    std::string appKey;
    std::string wechatAppId;
    std::string wechatAppSecret;
    std::string wechatUrl;
    std::string qqAppId;
    std::string qqAppKey;
    std::string qqUrl;
    std::string weiboAppKey;
    std::string weiboRedirectUrl;
};

enum class SocialApp { WeChat = 1, QQ = 2, Weibo = 3 };

// Runs the social client's screens; the UI delegate is held weakly so that it never
// outlives the screen that set it.
class SocialControllerService {
public:
    static SocialControllerService& defaultControllerService();
    std::shared_ptr<SocialUIDelegate> socialUIDelegate() const { return delegate_.lock(); }
    void setSocialUIDelegate(std::weak_ptr<SocialUIDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

private:
    std::weak_ptr<SocialUIDelegate> delegate_;
};

// One social platform as the client offers it: sign in there, or share there.
class SocialPlatform {
public:
    using LoginCompletion = std::function<void(const SocialResponse&)>;

    static std::shared_ptr<SocialPlatform> getSocialPlatformWithName(const std::string& name);

    const std::string& platformName() const { return name_; }
    // The answer comes later on the main run loop, as when the social app hands back.
    void loginClickHandler(UIViewController* presenting, SocialControllerService& service,
                           bool presentInside, LoginCompletion completion);
    // Shares the platform's content of SocialShareData; the answer goes to the service's
    // UI delegate, if it is still there.
    void shareClickHandler(UIViewController* presenting, SocialControllerService& service,
                           bool presentInside);

    explicit SocialPlatform(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// The social sign-in and sharing client. On this system no social app exists, so it
// answers from the simulated device: the apps of platformSettings().installedSocialApps
// are "installed", a sign-in succeeds with an account of the platform, and a share
// succeeds, unless a test says otherwise.
class SocialClient {
public:
    static SocialClient& shared();

    void configure(SocialConfiguration configuration);
    const std::optional<SocialConfiguration>& configuration() const { return configuration_; }

    // Takes only the URLs that the configured platforms lead back with.
    bool handleOpenURL(const std::string& url);
    void applicationDidBecomeActive();
    int becameActiveCount() const { return becameActive_; }

    bool isInstalled(SocialApp app) const;
    // 11 sina, 10 qzone, 20 qq, 15 wxsession, 16 wxtimeline; empty for other numbers.
    static std::string platformNameWithType(int platformType);

    // Signed-in accounts by platform name.
    const std::map<std::string, std::shared_ptr<SocialAccount>>& socialAccountDictionary() const {
        return accounts_;
    }

    // What happened to each share, for tests and the log.
    struct ShareRecord {
        std::string platformName;
        SocialShareContent content;
        bool presentInside = false;
        UIViewController* presenting = nullptr;
    };
    const std::vector<ShareRecord>& shares() const { return shares_; }

    // Tests: the answer of the next sign-ins and shares (kSocialResponseSuccess by default).
    void setLoginResponseCode(int code) { loginCode_ = code; }
    void setShareResponseCode(int code) { shareCode_ = code; }
    void reset();

private:
    friend class SocialPlatform;
    SocialResponse signIn(const std::string& platformName);
    SocialResponse share(const std::string& platformName, bool presentInside,
                         UIViewController* presenting);

    std::optional<SocialConfiguration> configuration_;
    std::map<std::string, std::shared_ptr<SocialAccount>> accounts_;
    std::vector<ShareRecord> shares_;
    int loginCode_ = kSocialResponseSuccess;
    int shareCode_ = kSocialResponseSuccess;
    int becameActive_ = 0;
};

} // namespace platform
