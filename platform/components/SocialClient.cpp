/*
 * Simulates the social sign-in and sharing client: its answers come from result codes that can be
 * set and from platformSettings, not from other apps. SocialClient is a process-wide singleton
 * that holds the configuration, the signed-in accounts, the recorded shares and the result codes.
 * The click handlers of SocialPlatform send their work to it and deliver the results on the main
 * run loop. reset restores the defaults and also clears the shared share data and the controller
 * service's UI delegate, so each test can start from the same state.
 */
#include "platform/components/SocialClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::string SocialResponse::description() const {
    return "responseCode=" + std::to_string(responseCode) + " data=" + data.dump() +
           " message=" + message;
}

// Function-local statics: one instance per process, created on the first call.
SocialShareData& SocialShareData::defaultData() {
    static SocialShareData data;
    return data;
}

SocialControllerService& SocialControllerService::defaultControllerService() {
    static SocialControllerService service;
    return service;
}

SocialClient& SocialClient::shared() {
    static SocialClient client;
    return client;
}

void SocialClient::configure(SocialConfiguration configuration) {
    configuration_ = std::move(configuration);
}

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The app that owns a platform name, for the presence query behind it.
std::optional<SocialApp> appOf(const std::string& platformName) {
    if (platformName == "wxsession" || platformName == "wxtimeline")
        return SocialApp::WeChat;
    if (platformName == "qq" || platformName == "qzone")
        return SocialApp::QQ;
    if (platformName == "sina")
        return SocialApp::Weibo;
    return std::nullopt;
}

} // namespace

bool SocialClient::handleOpenURL(const std::string& url) {
    if (!configuration_)
        return false;
    const auto colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    // Only the scheme before the first colon is compared, and without regard to case.
    const std::string scheme = lower(url.substr(0, colon));
    const auto& c = *configuration_;
    // The callback schemes are built from the configured keys; for example, a third key of "ABC"
    // gives "wbabc".
    const std::vector<std::string> schemes = {
        lower(c.wechatAppId),
        "tencent" + c.qqAppId,
        "wb" + lower(c.weiboAppKey),
    };
    // An empty string or a bare prefix means that key is not configured, so it must not match an
    // address whose scheme is empty or only the prefix.
    for (const auto& known : schemes)
        if (!known.empty() && known != "tencent" && known != "wb" && scheme == known)
            return true;
    return false;
}

void SocialClient::applicationDidBecomeActive() {
    // Only counts activations; nothing else happens here.
    ++becameActive_;
}

bool SocialClient::isInstalled(SocialApp app) const {
    const auto& apps = platformSettings().installedSocialApps;
    // An app counts as installed when platformSettings lists it, compared by the enum's integer
    // value.
    return std::find(apps.begin(), apps.end(), static_cast<int>(app)) != apps.end();
}

std::string SocialClient::platformNameWithType(int platformType) {
    // An unknown type gives an empty name, which signIn then reports as not installed, because
    // appOf knows no such name.
    switch (platformType) {
    case 11:
        return "sina";
    case 10:
        return "qzone";
    case 20:
        return "qq";
    case 15:
        return "wxsession";
    case 16:
        return "wxtimeline";
    default:
        return {};
    }
}

void SocialClient::reset() {
    accounts_.clear();
    shares_.clear();
    loginCode_ = kSocialResponseSuccess;
    shareCode_ = kSocialResponseSuccess;
    becameActive_ = 0;
    SocialShareData::defaultData().clear();
    SocialControllerService::defaultControllerService().setSocialUIDelegate({});
}

SocialResponse SocialClient::signIn(const std::string& platformName) {
    SocialResponse response;
    auto app = appOf(platformName);
    // An unknown platform name is reported in the same way as an app that is missing.
    if (!app || !isInstalled(*app)) {
        response.responseCode = kSocialResponseFailed;
        response.message = "the app of " + platformName + " is not installed";
        return response;
    }
    response.responseCode = loginCode_;
    // A loginCode_ other than success fails or cancels every sign-in until reset, and no account
    // is stored.
    if (loginCode_ != kSocialResponseSuccess) {
        response.message = loginCode_ == kSocialResponseCancelled ? "cancelled" : "failed";
        return response;
    }
    // The simulated device's account on that platform.
    static const std::map<std::string, std::string> names = {
        {"wxsession", "微信读者"}, {"qq", "QQ读者"}, {"sina", "微博读者"}};
    // A fresh account replaces any earlier one for the same platform. The union id is set only for
    // the names that appOf maps to its first app.
    auto account = std::make_shared<SocialAccount>();
    account->openId = "openid-" + platformName;
    account->usid = "usid-" + platformName;
    if (*app == SocialApp::WeChat)
        account->unionId = "unionid-" + platformName;
    // A platform without a display name uses its platform name instead, as "qzone" or "wxtimeline"
    // do.
    account->userName = names.count(platformName) ? names.at(platformName) : platformName;
    account->iconURL = platformSettings().socialAvatarUrl;
    account->accessToken = "token-" + platformName;
    accounts_[platformName] = account;
    // The response data holds the token, the user name and the id, keyed by the platform name.
    response.data[platformName] = {{"accessToken", *account->accessToken},
                                   {"username", *account->userName},
                                   {"usid", *account->usid}};
    response.message = "no error";
    return response;
}

SocialResponse SocialClient::share(const std::string& platformName, bool presentInside,
                                   UIViewController* presenting) {
    // Every share is recorded before the result is decided, so failed and cancelled shares are
    // listed as well.
    shares_.push_back({platformName, SocialShareData::defaultData().forPlatform(platformName),
                       presentInside, presenting});
    SocialResponse response;
    response.responseCode = shareCode_;
    if (shareCode_ == kSocialResponseSuccess) {
        response.data[platformName] = "";
        response.message = "no error";
    } else {
        response.message = shareCode_ == kSocialResponseCancelled ? "cancelled" : "failed";
    }
    return response;
}

std::shared_ptr<SocialPlatform> SocialPlatform::getSocialPlatformWithName(const std::string& name) {
    return std::make_shared<SocialPlatform>(name);
}

void SocialPlatform::loginClickHandler(UIViewController*, SocialControllerService&, bool,
                                       LoginCompletion completion) {
    // Posted, so the completion runs on a later turn of the main run loop and never inside this
    // call; the other arguments are ignored.
    RunLoop::main().post([name = name_, completion = std::move(completion)] {
        const SocialResponse response = SocialClient::shared().signIn(name);
        if (completion)
            completion(response);
    });
}

void SocialPlatform::shareClickHandler(UIViewController* presenting,
                                       SocialControllerService& service, bool presentInside) {
    // The share is recorded at once and only the delegate call is put off. service is captured by
    // reference, so it must still exist when that later turn runs.
    const SocialResponse response = SocialClient::shared().share(name_, presentInside, presenting);
    RunLoop::main().post([&service, response] {
        // With no delegate set, the result is dropped.
        if (auto delegate = service.socialUIDelegate())
            delegate->didFinishGetUMSocialDataInViewController(response);
    });
}

} // namespace platform
