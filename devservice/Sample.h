#pragma once

#include <array>
#include <string_view>

namespace devservice {

// The sample data of the stand-in service, for tests that need to name it.
namespace sample {

// The demo account (settings demoAccount / demoPassword) signs in as this user.
inline constexpr std::string_view demoName = "演示作者";
// A second account with the demo password: it has no works and no avatar ("avatar": null).
inline constexpr std::string_view emptyAccount = "empty@tovira.dev";
inline constexpr std::string_view emptyName = "新作者";

// Name of the cookie that a successful sign-in sets.
inline constexpr std::string_view sessionCookie = "tovira_session";

// The demo account's works, in list order. The first is an ordinary work; "0", which the app
// opens no statistics for, comes second.
inline constexpr std::array<std::string_view, 4> workIds{"2077", "0", "1042", "3150"};
inline constexpr std::string_view workWithSevenLevels = "2077";
inline constexpr std::string_view workWithoutStatistics = "3150";

} // namespace sample

} // namespace devservice
