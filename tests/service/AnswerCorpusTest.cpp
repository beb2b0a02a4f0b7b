/*
 * Feeds each .json file in the test data folder, as the whole body of every answer, to three calls
 * started together: statistics, the works list and sign-in. It then checks how each call ends.
 * Before each test the fixture points both base URLs at one local recording server and sets the
 * web state's type to 0, and after each test it stops the server. Files named y_ that hold a
 * bracket or brace must read as JSON in the statistics call. Files named n_ must not read as JSON,
 * and sign-in must then fail in the Cocoa error domain.
 */
#include "config/Settings.h"
#include "service/HHWebState.h"
#include "service/XHVemaroApi.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunUntilIdle.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using testsupport::waitFor;

// Answers every request with whatever body the test put in last, so that any text can
// play the part of a service answer.
class AnswerCorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both base URLs go to the same server, so all three calls in a loop pass get the same
        // body.
        config::settings().worksBaseUrl = server_.baseUrl();
        config::settings().statsBaseUrl = server_.baseUrl();
        HHWebState::webState().setType(0);
    }
    void TearDown() override { server_.stop(); }
    void answerWith(std::string body) { server_.answer(std::move(body)); }

    testsupport::RecordingServer server_;
    ScopedSettings settings_;
};

TEST_F(AnswerCorpusTest, EveryAnswerEndsInTheStateItsKindCallsFor) {
    const std::filesystem::path dir = TOVIRA_SOURCE_DIR "/tests/data/json-parsing";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        answerWith(content.str());
        // A y_ file with neither '[' nor '{' anywhere in it is not required to be read as JSON.
        const bool mustRead =
            name.starts_with("y_") && content.str().find_first_of("[{") != std::string::npos;
        const bool mustNotRead = name.starts_with("n_");

        int statsCalls = 0;
        bool statsJson = false, statsError = true;
        // All three requests are started before any wait; the loop moves on only once every
        // callback has run at least once.
        XHVemaroApi::apiRequestDataWithNameId("0", 0, 0, [&](auto json, auto error, auto date) {
            ++statsCalls;
            statsJson = json.has_value();
            statsError = error.has_value();
            EXPECT_TRUE(date) << name;
        });
        int listCalls = 0;
        // Whatever the body, the list call must report no error and a non-empty list, so even an
        // unreadable answer still yields items.
        XHVemaroApi::apiGetAppListDataCompletionHandle([&](auto items, auto error) {
            ++listCalls;
            EXPECT_FALSE(error) << name;
            ASSERT_TRUE(items) << name;
            EXPECT_FALSE(items->empty()) << name;
        });
        int loginCalls = 0;
        bool loginJson = false;
        std::string loginErrorDomain;
        XHLoginModel model;
        XHVemaroApi::apiLoginWithLoginModel(model, 0, [&](auto json, auto error) {
            ++loginCalls;
            loginJson = json.has_value();
            loginErrorDomain = error ? error->domain : "";
        });
        waitFor([&] { return statsCalls && listCalls && loginCalls; });

        // Statistics never reports an error for an answer that arrived, readable or not.
        // Statistics and sign-in must agree on whether the body is JSON, and sign-in carries an
        // error domain exactly when it read no JSON.
        EXPECT_FALSE(statsError) << name;
        EXPECT_EQ(statsJson, loginJson) << name;
        EXPECT_EQ(loginErrorDomain.empty(), loginJson) << name;
        if (mustRead) {
            EXPECT_TRUE(statsJson) << name;
        }
        if (mustNotRead) {
            EXPECT_FALSE(statsJson) << name;
            EXPECT_EQ(loginErrorDomain, platform::NSCocoaErrorDomain) << name;
        }
    }
}

} // namespace
