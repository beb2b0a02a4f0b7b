/*
 * Serves the works API. checkHead checks the head of each request (apikey, noncestr, timestamp,
 * signature) against the configured key, nonce and secret, and checks the time stamp's distance
 * from the server's clock. A sign-in by account, or by social fields, then opens a session, and
 * its random token goes back as a cookie. appList finds the session by that cookie and answers the
 * sample works or an empty array. Sessions sit in a list ordered by last use, with a map from
 * token to list node. One mutex guards both, so expiry and the size cap remove from the back.
 */
#include "devservice/WorksApi.h"

#include <algorithm>
#include <array>

#include <openssl/rand.h>

#include "devservice/SampleWorks.h"
#include "devservice/Signing.h"
#include "platform/foundation/Hex.h"

namespace devservice {

namespace {

// Error codes of the works service's answers.
constexpr const char* kOk = "0";
constexpr const char* kBadSignature = "1001";
constexpr const char* kUnknownKey = "1002";
constexpr const char* kBadTimestamp = "1003";
constexpr const char* kMalformed = "1004";
constexpr const char* kWrongAccount = "2001";
constexpr const char* kNotSignedIn = "3001";

// Every refusal of this service keeps HTTP status 200; only the errorcode field tells the client
// what failed.
Answer refused(const char* errorcode, const std::string& message) {
    return refusal(200, errorcode, message);
}

// The prefix test lets parameters such as a charset follow the media type.
bool isFormBody(const RecordedRequest& request) {
    const auto type = headerValue(request.headers, "Content-Type");
    return type && type->starts_with("application/x-www-form-urlencoded");
}

// Sixteen bytes from OpenSSL's RAND_bytes become the hex token. When RAND_bytes fails, the empty
// string makes openSession answer 500 and open no session.
std::string randomToken() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return {};
    }
    return platform::hexEncode(bytes);
}

} // namespace

// Both accounts share the demo password. The second has no avatar and no works, so its appList
// answers an empty array. A maxSessions of 0 is raised to 1.
WorksApi::WorksApi(const config::Settings& settings, std::size_t maxSessions,
                   std::chrono::seconds sessionLifetime)
    : apiKey_(settings.apiKey), nonce_(settings.nonce),
      apiSecret_(settings.apiSecret), accounts_{{settings.demoAccount, settings.demoPassword,
                                                 std::string(sample::demoName), true, true},
                                                {std::string(sample::emptyAccount),
                                                 settings.demoPassword,
                                                 std::string(sample::emptyName), false, false}},
      maxSessions_(std::max<std::size_t>(maxSessions, 1)), sessionLifetime_(sessionLifetime) {}

// Missing fields are reported first, in the listed order, before any value is compared. The
// signature is checked last, so a wrong key, nonce or time stamp gets its own errorcode. The
// expected signature is computed by worksSignature from the sent apikey, noncestr and timestamp
// with the secret.
std::optional<Answer> WorksApi::checkHead(const Fields& fields, Time now) const {
    for (const char* name : {"apikey", "noncestr", "timestamp", "signature"}) {
        if (!fieldValue(fields, name)) {
            return refused(kMalformed, std::string("missing ") + name);
        }
    }
    const std::string apikey = *fieldValue(fields, "apikey");
    const std::string nonce = *fieldValue(fields, "noncestr");
    const std::string timestamp = *fieldValue(fields, "timestamp");
    if (apikey != apiKey_) {
        return refused(kUnknownKey, "unknown apikey");
    }
    if (nonce != nonce_) {
        return refused(kUnknownKey, "unknown noncestr");
    }
    // An unreadable time stamp and one too far from `now` both give 1003; only the message
    // differs.
    const auto sent = millisecondStamp(timestamp);
    if (!sent) {
        return refused(kBadTimestamp, "timestamp must be 13 digits of milliseconds");
    }
    if (!isFresh(*sent, now)) {
        return refused(kBadTimestamp, "timestamp too far from the server's clock");
    }
    if (*fieldValue(fields, "signature") != worksSignature(apikey, nonce, timestamp, apiSecret_)) {
        return refused(kBadSignature, "signature mismatch");
    }
    return std::nullopt;
}

// The token is made before the lock is taken. If it fails, the session list is left untouched.
Answer WorksApi::openSession(nlohmann::json user, bool hasWorks, Time now) {
    const std::string token = randomToken();
    if (token.empty()) {
        return refusal(500, "500", "no random source for the session");
    }
    {
        std::lock_guard lock(mutex_);
        // Expired sessions are dropped first, so they do not count against the cap.
        dropExpired(now);
        sessions_.push_front(Session{token, hasWorks, now});
        byToken_[token] = sessions_.begin();
        // Beyond the cap, sessions are removed from the back, least recently used first, from both
        // the map and the list. With maxSessions 2 and two sessions open, a third sign-in ends the
        // one unused for longer.
        while (sessions_.size() > maxSessions_) {
            byToken_.erase(sessions_.back().token);
            sessions_.pop_back();
        }
    }
    Answer answer = jsonAnswer({{"errorcode", kOk}, {"data", std::move(user)}});
    answer.headers.emplace_back("Set-Cookie", std::string(sample::sessionCookie) + "=" + token +
                                                  "; Path=/; HttpOnly");
    return answer;
}

void WorksApi::dropExpired(Time now) {
    // Expired sessions are the least recently used ones, at the back.
    while (!sessions_.empty() && now - sessions_.back().lastUse > sessionLifetime_) {
        byToken_.erase(sessions_.back().token);
        sessions_.pop_back();
    }
}

std::optional<WorksApi::Session> WorksApi::useSession(const std::string& token, Time now) {
    std::lock_guard lock(mutex_);
    dropExpired(now);
    const auto found = byToken_.find(token);
    if (found == byToken_.end()) {
        return std::nullopt;
    }
    // std::max keeps lastUse from going back when a caller passes an earlier `now` than a previous
    // call did.
    found->second->lastUse = std::max(found->second->lastUse, now);
    // splice moves the node to the front without invalidating the iterator kept in byToken_. The
    // copy returned below is taken while the lock is still held.
    sessions_.splice(sessions_.begin(), sessions_, found->second);
    return *found->second;
}

std::size_t WorksApi::sessionCount() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

Answer WorksApi::signIn(const RecordedRequest& request, const std::string& baseUrl, Time now) {
    if (!isFormBody(request)) {
        return refused(kMalformed, "expected an application/x-www-form-urlencoded body");
    }
    if (auto refusedHead = checkHead(request.form, now)) {
        return *refusedHead;
    }
    const auto email = fieldValue(request.form, "email");
    const auto password = fieldValue(request.form, "password");
    if (!email || !password) {
        return refused(kMalformed, "missing email or password");
    }
    // The email and the password must both match one account exactly. The avatar is an address on
    // baseUrl only for an account that has one; otherwise it is JSON null.
    for (const auto& account : accounts_) {
        if (account.email == *email && account.password == *password) {
            nlohmann::json avatar = nullptr;
            if (account.hasAvatar) {
                avatar = baseUrl + std::string(avatarPath);
            }
            return openSession({{"name", account.name}, {"avatar", avatar}}, account.hasWorks, now);
        }
    }
    return refused(kWrongAccount, "wrong account or password");
}

Answer WorksApi::socialSignIn(const RecordedRequest& request, Time now) {
    if (!isFormBody(request)) {
        return refused(kMalformed, "expected an application/x-www-form-urlencoded body");
    }
    if (auto refusedHead = checkHead(request.form, now)) {
        return *refusedHead;
    }
    const auto third = fieldValue(request.form, "third");
    // Only WX also needs unionid. name and logo are optional and become null when absent. Every
    // social sign-in opens a session with works.
    if (!third || (*third != "WX" && *third != "QQ" && *third != "WB")) {
        return refused(kMalformed, "third must be WX, QQ or WB");
    }
    const auto openid = fieldValue(request.form, "openid");
    if (!openid || openid->empty()) {
        return refused(kMalformed, "missing openid");
    }
    if (*third == "WX" && !fieldValue(request.form, "unionid")) {
        return refused(kMalformed, "missing unionid");
    }
    for (const char* name : {"regfrom", "thirdinfo"}) {
        if (!fieldValue(request.form, name)) {
            return refused(kMalformed, std::string("missing ") + name);
        }
    }
    auto orNull = [&](const char* name) {
        const auto value = fieldValue(request.form, name);
        return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    };
    return openSession({{"name", orNull("name")}, {"avatar", orNull("logo")}}, true, now);
}

Answer WorksApi::appList(const RecordedRequest& request, const std::string& baseUrl, Time now) {
    if (auto refusedHead = checkHead(request.query, now)) {
        return *refusedHead;
    }
    // A missing cookie and an unknown or expired token both give 3001.
    const auto token = fieldValue(request.cookies, sample::sessionCookie);
    const std::optional<Session> session = token ? useSession(*token, now) : std::nullopt;
    if (!session) {
        return refused(kNotSignedIn, "not signed in");
    }
    return jsonAnswer(
        {{"errorcode", kOk},
         {"data", session->hasWorks ? sampleWorksJson(baseUrl) : nlohmann::json::array()}});
}

} // namespace devservice
