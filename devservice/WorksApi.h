#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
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
    using Time = std::chrono::system_clock::time_point;

    // A session ends after `sessionLifetime` without use; beyond `maxSessions` the one unused
    // for the longest time ends.
    WorksApi(const config::Settings& settings, std::size_t maxSessions,
             std::chrono::seconds sessionLifetime);

    // The answers build image addresses on `baseUrl`, the address of this server; `now` is
    // the server's clock.
    Answer signIn(const RecordedRequest& request, const std::string& baseUrl, Time now);
    Answer socialSignIn(const RecordedRequest& request, Time now);
    Answer appList(const RecordedRequest& request, const std::string& baseUrl, Time now);

    std::size_t sessionCount() const;

private:
    struct Account {
        std::string email;
        std::string password;
        std::string name;
        bool hasAvatar = false;
        bool hasWorks = false;
    };
    struct Session {
        std::string token;
        bool hasWorks = false;
        Time lastUse;
    };
    // Most recently used first.
    using Sessions = std::list<Session>;

    std::optional<Answer> checkHead(const Fields& fields, Time now) const;
    Answer openSession(nlohmann::json user, bool hasWorks, Time now);
    // The session of `token`, marked as used now; nothing when unknown or expired.
    std::optional<Session> useSession(const std::string& token, Time now);
    void dropExpired(Time now); // with mutex_ held

    std::string apiKey_;
    std::string nonce_;
    std::string apiSecret_;
    std::vector<Account> accounts_;

    std::size_t maxSessions_;
    std::chrono::seconds sessionLifetime_;

    mutable std::mutex mutex_;
    Sessions sessions_;
    std::unordered_map<std::string, Sessions::iterator> byToken_;
};

} // namespace devservice
