/*
 * Exercises the shared social client through its platform objects and controller service: URL
 * scheme matching, simulated app presence, sign-in and share results, and the name table for
 * platform numbers. Every test starts and ends by resetting the same singleton, and SetUp
 * configures it again, so shares, accounts and the set login code stay out of later tests. Sign-in
 * and share answers arrive only after the main run loop runs its pending work, which turn() does,
 * so each test calls it before checking a result.
 */
#include "platform/components/SocialClient.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class SocialClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        SocialClient::shared().reset();
        // The second, fifth and eighth values come back in the first test as URL schemes, prefixed
        // with wx, tencent and wb; the others are not inspected here.
        SocialClient::shared().configure({"5a7c1e3b9d2f4a6c8e0b1d3f", "wx3e5a7c9b1d2f4a6c",
                                          "secret", "http://home/", "110482317", "key",
                                          "http://home/", "294761538", "http://home/cb"});
    }
    void TearDown() override { SocialClient::shared().reset(); }
    // The client answers through the main queue.
    static void turn() { RunLoop::main().runPending(); }

    // Source of the simulated device; tests change it through changePlatform before asking the
    // client.
    ScopedSettings settings_;
};

// Keeps every finished response in arrival order, so a test can count the calls and read their
// codes.
struct RecordingDelegate : SocialUIDelegate {
    std::vector<SocialResponse> finished;
    void didFinishGetUMSocialDataInViewController(const SocialResponse& r) override {
        finished.push_back(r);
    }
};

TEST_F(SocialClientTest, TakesOnlyTheSchemesOfTheConfiguredPlatforms) {
    struct Case {
        const char* url;
        bool taken;
    } cases[] = {
        {"wx3e5a7c9b1d2f4a6c://oauth?code=1", true},
        {"tencent110482317://qzapp/mqzone/0", true},
        {"wb294761538://response?id=1", true},
        {"WX3E5A7C9B1D2F4A6C://pay", true},
        {"wxother://oauth", false},
        {"tencent://x", false},
        {"http://tovira.example/", false},
        {"no scheme at all", false},
    };
    // A scheme is taken only when it is one of the configured ones with its prefix, compared
    // without regard to case; wxother, a bare tencent, other schemes and strings with no scheme
    // are refused.
    for (const auto& c : cases)
        EXPECT_EQ(SocialClient::shared().handleOpenURL(c.url), c.taken) << c.url;
}

TEST_F(SocialClientTest, PresenceFollowsTheSimulatedDevice) {
    // With only 1 and 3 in the simulated list, WeChat and Weibo are expected present and QQ
    // absent.
    settings_.changePlatform([](auto& s) { s.installedSocialApps = {1, 3}; });
    auto& client = SocialClient::shared();
    EXPECT_TRUE(client.isInstalled(SocialApp::WeChat));
    EXPECT_FALSE(client.isInstalled(SocialApp::QQ));
    EXPECT_TRUE(client.isInstalled(SocialApp::Weibo));
}

TEST_F(SocialClientTest, SignInAnswersLaterWithAnAccountOfThePlatform) {
    std::optional<SocialResponse> response;
    SocialPlatform::getSocialPlatformWithName("qq")->loginClickHandler(
        nullptr, SocialControllerService::defaultControllerService(), true,
        [&](const SocialResponse& r) { response = r; });
    EXPECT_FALSE(response) << "answers on a later turn of the run loop";
    turn();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->responseCode, kSocialResponseSuccess);
    EXPECT_TRUE(response->data["qq"].contains("accessToken"));
    // A successful sign-in also stores an account under the platform name; at() throws if it is
    // absent, which fails the test.
    auto account = SocialClient::shared().socialAccountDictionary().at("qq");
    EXPECT_TRUE(account->openId);
    EXPECT_FALSE(account->unionId) << "only WeChat has union ids";
}

TEST_F(SocialClientTest, SignInFailsWhenTestsSaySoOrTheAppIsMissing) {
    // Only 2 is listed, so wxsession is expected to fail even when the set code is success, while
    // the qq cases answer with whatever code is set.
    settings_.changePlatform([](auto& s) { s.installedSocialApps = {2}; });
    struct Case {
        const char* platform;
        int code;
        int expected;
    } cases[] = {
        {"qq", kSocialResponseCancelled, kSocialResponseCancelled},
        {"qq", kSocialResponseFailed, kSocialResponseFailed},
        {"wxsession", kSocialResponseSuccess, kSocialResponseFailed},
    };
    for (const auto& c : cases) {
        // The code set here decides how the next sign-in answers.
        SocialClient::shared().setLoginResponseCode(c.code);
        std::optional<SocialResponse> response;
        SocialPlatform::getSocialPlatformWithName(c.platform)
            ->loginClickHandler(nullptr, SocialControllerService::defaultControllerService(), true,
                                [&](const SocialResponse& r) { response = r; });
        turn();
        ASSERT_TRUE(response) << c.platform;
        EXPECT_EQ(response->responseCode, c.expected) << c.platform;
    }
    // A cancelled, a failed or a refused sign-in must store no account.
    EXPECT_TRUE(SocialClient::shared().socialAccountDictionary().empty());
}

TEST_F(SocialClientTest, ShareRecordsTheContentAndTellsALiveDelegateOnly) {
    // Share content is taken per platform from the default data, so it is filled in before the
    // sina share starts.
    auto& data = SocialShareData::defaultData().forPlatform("sina");
    data.title = "作品";
    data.url = "http://x/preview/1";
    auto delegate = std::make_shared<RecordingDelegate>();
    auto& service = SocialControllerService::defaultControllerService();
    service.setSocialUIDelegate(delegate);

    SocialPlatform::getSocialPlatformWithName("sina")->shareClickHandler(nullptr, service, true);
    turn();
    ASSERT_EQ(SocialClient::shared().shares().size(), 1u);
    EXPECT_EQ(SocialClient::shared().shares()[0].content.title, "作品");
    // Expected true after a share started with true as the third argument of shareClickHandler.
    EXPECT_TRUE(SocialClient::shared().shares()[0].presentInside);
    ASSERT_EQ(delegate->finished.size(), 1u);
    EXPECT_EQ(delegate->finished[0].responseCode, kSocialResponseSuccess);

    std::weak_ptr<RecordingDelegate> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired()) << "the service does not keep its delegate alive";
    // With the delegate gone, a further share must still be recorded, and there is no one left to
    // tell.
    SocialPlatform::getSocialPlatformWithName("qq")->shareClickHandler(nullptr, service, false);
    turn();
    EXPECT_EQ(SocialClient::shared().shares().size(), 2u);
}

TEST(SocialPlatformNames, ForTheNumbersTheAppUses) {
    EXPECT_EQ(SocialClient::platformNameWithType(11), "sina");
    EXPECT_EQ(SocialClient::platformNameWithType(10), "qzone");
    EXPECT_EQ(SocialClient::platformNameWithType(20), "qq");
    EXPECT_EQ(SocialClient::platformNameWithType(15), "wxsession");
    EXPECT_EQ(SocialClient::platformNameWithType(16), "wxtimeline");
    // A number outside the table yields an empty name.
    EXPECT_EQ(SocialClient::platformNameWithType(99), "");
}

} // namespace
} // namespace platform
