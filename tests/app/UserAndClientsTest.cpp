#include "app/VerDown.h"
#include "app/XHUserInfoModel.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(VerDown, ListsTheInstalledAppsInTheirFixedOrder) {
    ScopedSettings settings;
    struct Case {
        std::vector<int> installed;
        std::vector<int> expected;
    } cases[] = {
        {{}, {}}, {{3, 1}, {1, 3}}, {{2}, {2}}, {{1, 2, 3}, {1, 2, 3}}, {{3, 2}, {2, 3}},
    };
    for (const auto& c : cases) {
        settings.changePlatform([&c](auto& s) { s.installedSocialApps = c.installed; });
        EXPECT_EQ(verDown(), c.expected);
    }
}

TEST(XHUserInfoModel, IsOneEmptyInstanceUntilSomeoneSignsIn) {
    auto& user = XHUserInfoModel::sharedUser();
    EXPECT_EQ(&user, &XHUserInfoModel::sharedUser());
    EXPECT_FALSE(user.userName());
    EXPECT_FALSE(user.isAvatar());
    EXPECT_FALSE(user.userAvatar());
    EXPECT_FALSE(user.haha());
}

} // namespace
