/*
 * Runs real requests through the client against the local service and then searches what they left
 * behind for the secrets used to sign them. The first test swaps in a log sink that captures every
 * line. While the sink is in place it signs in, lists the works and asks for all four statistics
 * types. It then scans both the captured log and every regular file under the test folder (the XDG
 * homes) for the API secret, the statistics signing constant and the demo password. The second
 * test checks that a statistics answer far over its byte limit ends as a non-JSON answer with no
 * error, and that the next request still succeeds.
 */
#include "ServiceFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "service/XHVemaroApi.h"
#include <fstream>
#include <iterator>

namespace {

// Every request the client signs, with the log and the app's files searched for the
// secrets that sign them.
TEST_F(ServiceFixture, SigningSecretsNeverReachTheLogOrTheDisk) {
    std::vector<std::string> lines;
    // The previous sink is kept so it can be put back once all six answers are in; anything logged
    // after that is not searched.
    auto previous = platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });

    XHLoginModel model;
    model.setUserName(config::settings().demoAccount);
    model.setPwd(config::settings().demoPassword);
    int answers = 0;
    XHVemaroApi::apiLoginWithLoginModel(model, 0, [&](auto, auto) { ++answers; });
    // Sign-in is awaited on its own first, so the list and statistics requests go out after its
    // session is set up.
    waitFor([&] { return answers == 1; });
    XHVemaroApi::apiGetAppListDataCompletionHandle([&](auto, auto) { ++answers; });
    for (int type = 0; type < 4; ++type)
        XHVemaroApi::apiRequestDataWithNameId("0", 0, type, [&](auto, auto, auto) { ++answers; });
    // One sign-in, one list and four statistics answers make six.
    waitFor([&] { return answers == 6; });
    platform::setLogSink(previous);

    const auto& s = config::settings();
    // An empty log would let the search below pass without checking anything, so at least one line
    // must have been captured.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(s.apiSecret), std::string::npos) << line;
        EXPECT_EQ(line.find(s.statsSigningConstant), std::string::npos) << line;
        EXPECT_EQ(line.find(s.demoPassword), std::string::npos) << line;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        EXPECT_EQ(content.find(s.apiSecret), std::string::npos) << entry.path();
        EXPECT_EQ(content.find(s.statsSigningConstant), std::string::npos) << entry.path();
        EXPECT_EQ(content.find(s.demoPassword), std::string::npos) << entry.path();
    }
}

} // namespace

namespace {

TEST_F(ServiceFixture, AHundredMegabyteAnswerStopsAtTheLimitAsNotJsonAndTheNextRequestWorks) {
    // 256 KiB; the 100 MiB body set next is 400 times that, so the client must stop reading well
    // before the end.
    ASSERT_EQ(config::settings().maxStatisticsAnswerBytes, 256u << 10);
    service_.setLargeBody(100u << 20);
    std::optional<platform::NSError> error;
    bool json = true, done = false;
    XHVemaroApi::apiRequestDataWithNameId("0", 0, 1, [&](auto j, auto e, auto) {
        json = j.has_value();
        error = e;
        done = true;
    });
    // Up to 30 seconds, since the service is sending a very large body.
    waitFor([&] { return done; }, 30);
    EXPECT_FALSE(json);
    EXPECT_FALSE(error) << "an answer too long to be real counts as one that is no JSON";

    // With the failure cleared the next request must get ordinary JSON, showing the cut-off
    // transfer left the client able to work.
    service_.setFailure(devservice::Failure::None);
    done = false;
    XHVemaroApi::apiRequestDataWithNameId("0", 0, 1, [&](auto j, auto, auto) {
        json = j.has_value();
        done = true;
    });
    waitFor([&] { return done; });
    EXPECT_TRUE(json);
}

} // namespace
