/*
 * Asks the shared social client about WeChat, QQ and Weibo in a fixed order, and returns the enum
 * values of the installed ones as ints.
 */
#include "app/VerDown.h"

#include "platform/components/SocialClient.h"

std::vector<int> verDown() {
    using platform::SocialApp;
    const auto& client = platform::SocialClient::shared();
    std::vector<int> installed;
    for (SocialApp app : {SocialApp::WeChat, SocialApp::QQ, SocialApp::Weibo})
        if (client.isInstalled(app))
            installed.push_back(static_cast<int>(app));
    return installed;
}
