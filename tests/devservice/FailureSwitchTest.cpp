/*
 * Tests of the service's switchable failures. Each failure mode is applied to one applist request
 * and one statistics request, and the test checks the answer's status, whether its body is JSON,
 * and what the record holds. Failures affect only the API paths, not pages or images. The tests
 * also cover a large body of an exact size, a delay that outlasts a short timeout, and
 * `Failure::None` restoring normal answers.
 */
#include "DevServiceTestSupport.h"

namespace devservice::testing {
namespace {

class FailureSwitchTest : public DevServiceTest {
protected:
    // One request of each service that would otherwise be answered normally.
    std::vector<std::string> apiTargets() const {
        // A default `Head` and the first sample work id make both requests valid, so any failure
        // observed comes from the switch itself.
        return {"/api/app/applist?" + Head{}.text(),
                statsTarget("/analysis/app/appId", std::string(sample::workIds[0]), 0)};
    }
};

TEST_F(FailureSwitchTest, ErrorAnswers) {
    const struct {
        Failure failure;
        int status;
        bool json;
    } cases[] = {
        {Failure::ServerErrorJson, 500, true},
        {Failure::ServerErrorNotJson, 500, false},
        {Failure::NotJson, 200, false},
    };
    for (const auto& c : cases) {
        // The failure stays set for both targets; the next case replaces it.
        service.setFailure(c.failure);
        for (const auto& target : apiTargets()) {
            SCOPED_TRACE(target);
            // The record is cleared before each request, so index 0 always belongs to that
            // request.
            service.clearRequests();
            const auto result = get(target);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, c.status);
            EXPECT_EQ(nlohmann::json::accept(result->body), c.json) << result->body;
            ASSERT_EQ(service.requests().size(), 1u);
            EXPECT_EQ(service.requests()[0].status, c.status);
            // An error answered on purpose still leaves a non-empty refusal in the record.
            EXPECT_FALSE(service.requests()[0].refusal.empty());
        }
    }
}

TEST_F(FailureSwitchTest, CloseWithoutAnswer) {
    service.setFailure(Failure::CloseWithoutAnswer);
    for (const auto& target : apiTargets()) {
        SCOPED_TRACE(target);
        service.clearRequests();
        const auto result = get(target);
        // No result at all comes back, yet the request is recorded, with status 0.
        EXPECT_FALSE(result);
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_EQ(service.requests()[0].status, 0);
    }
    const auto form = postForm("/api/user/applogin", Head{}.text() + "&email=a&password=b");
    // The sign-in POST is cut off in the same way.
    EXPECT_FALSE(form);
}

TEST_F(FailureSwitchTest, LargeBodyHasExactlyTheAskedSize) {
    // The sizes tried are 2 bytes and 3 × 1024 × 1024 + 7 = 3,145,735 bytes, and each body must
    // still be valid JSON.
    for (const std::size_t bytes : {std::size_t{2}, std::size_t{3} * 1024 * 1024 + 7}) {
        service.setLargeBody(bytes);
        const auto result = get(apiTargets()[0]);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body.size(), bytes);
        EXPECT_TRUE(nlohmann::json::accept(result->body));
    }
}

TEST_F(FailureSwitchTest, DelayOutlastsAShortTimeOutAndThenAnswers) {
    service.setDelay(std::chrono::milliseconds(700));
    const std::string target = apiTargets()[1];

    auto impatient = client();
    impatient.set_read_timeout(std::chrono::milliseconds(150));
    // A 150 ms read limit gives up before the 700 ms delay ends.
    EXPECT_FALSE(impatient.Get(target.c_str()));

    // The fixture's default client waits up to 10 s, so the same delayed request succeeds.
    const auto patient = get(target);
    ASSERT_TRUE(patient);
    EXPECT_EQ(patient->status, 200);
    EXPECT_TRUE(parsed(patient)["data"]["timecount"].is_array());
}

TEST_F(FailureSwitchTest, PagesAndImagesAreNotAffected) {
    service.setFailure(Failure::CloseWithoutAnswer);
    // With the harshest failure set, the page and image paths still answer 200.
    for (const std::string path : {"/images/avatar.png", "/preview/0", "/ToviraApp/banner1.jpg"}) {
        const auto result = get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
    }
}

TEST_F(FailureSwitchTest, NoneRestoresNormalAnswers) {
    service.setFailure(Failure::ServerErrorNotJson);
    // Setting `None` after another failure must fully restore normal answers.
    service.setFailure(Failure::None);
    const auto result = get(apiTargets()[1]);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(parsed(result)["data"]["timecount"].is_array());
}

} // namespace
} // namespace devservice::testing
