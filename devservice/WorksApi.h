#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "devservice/Answer.h"
#include "devservice/RecordedRequest.h"

namespace devservice {

// The works service: signed sign-in (own account or social), a session cookie, and the
// signed-in user's works list. Refusals are HTTP 200 answers with an "errorcode" other
// than "0", as the service writes them.
class WorksApi {
public:
    explicit WorksApi(const config::Settings& settings);

    // The answers build image addresses on `baseUrl`, the address of this server.
    Answer signIn(const RecordedRequest& request, const std::string& baseUrl);
    Answer socialSignIn(const RecordedRequest& request);
    Answer appList(const RecordedRequest& request, const std::string& baseUrl) const;

    // How far a time stamp may lie from the server's clock.
    static constexpr std::chrono::minutes kClockTolerance{5};

private:
    struct Account {
        std::string email;
        std::string password;
        std::string name;
        bool hasAvatar = false;
        bool hasWorks = false;
    };
    struct Session {
        bool hasWorks = false;
    };

    std::optional<Answer> checkHead(const Fields& fields) const;
    Answer openSession(nlohmann::json user, bool hasWorks);

    std::string apiKey_;
    std::string nonce_;
    std::string apiSecret_;
    std::vector<Account> accounts_;

    mutable std::mutex mutex_;
    std::map<std::string, Session> sessions_;
};

} // namespace devservice
