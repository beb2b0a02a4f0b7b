#include "devservice/WorksApi.h"

#include <array>
#include <cctype>

#include <openssl/rand.h>

#include "devservice/SampleWorks.h"
#include "devservice/Signing.h"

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

Answer refused(const char* errorcode, const std::string& message) {
    return refusal(200, errorcode, message);
}

bool isFormBody(const RecordedRequest& request) {
    const auto type = headerValue(request.headers, "Content-Type");
    return type && type->starts_with("application/x-www-form-urlencoded");
}

std::string randomToken() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return {};
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char b : bytes) {
        token.push_back(hex[b >> 4]);
        token.push_back(hex[b & 0x0f]);
    }
    return token;
}

} // namespace

WorksApi::WorksApi(const config::Settings& settings)
    : apiKey_(settings.apiKey), nonce_(settings.nonce),
      apiSecret_(settings.apiSecret), accounts_{{settings.demoAccount, settings.demoPassword,
                                                 std::string(sample::demoName), true, true},
                                                {std::string(sample::emptyAccount),
                                                 settings.demoPassword,
                                                 std::string(sample::emptyName), false, false}} {}

std::optional<Answer> WorksApi::checkHead(const Fields& fields) const {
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
    bool digits = timestamp.size() == 13;
    for (const char c : timestamp) {
        digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
    if (!digits) {
        return refused(kBadTimestamp, "timestamp must be 13 digits of milliseconds");
    }
    const auto sent = std::chrono::milliseconds(std::stoll(timestamp));
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    if (sent < now - kClockTolerance || sent > now + kClockTolerance) {
        return refused(kBadTimestamp, "timestamp too far from the server's clock");
    }
    if (*fieldValue(fields, "signature") != worksSignature(apikey, nonce, timestamp, apiSecret_)) {
        return refused(kBadSignature, "signature mismatch");
    }
    return std::nullopt;
}

Answer WorksApi::openSession(nlohmann::json user, bool hasWorks) {
    const std::string token = randomToken();
    if (token.empty()) {
        return refusal(500, "500", "no random source for the session");
    }
    {
        std::lock_guard lock(mutex_);
        sessions_[token] = Session{hasWorks};
    }
    Answer answer = jsonAnswer({{"errorcode", kOk}, {"data", std::move(user)}});
    answer.headers.emplace_back("Set-Cookie", std::string(sample::sessionCookie) + "=" + token +
                                                  "; Path=/; HttpOnly");
    return answer;
}

Answer WorksApi::signIn(const RecordedRequest& request, const std::string& baseUrl) {
    if (!isFormBody(request)) {
        return refused(kMalformed, "expected an application/x-www-form-urlencoded body");
    }
    if (auto refusedHead = checkHead(request.form)) {
        return *refusedHead;
    }
    const auto email = fieldValue(request.form, "email");
    const auto password = fieldValue(request.form, "password");
    if (!email || !password) {
        return refused(kMalformed, "missing email or password");
    }
    for (const auto& account : accounts_) {
        if (account.email == *email && account.password == *password) {
            nlohmann::json avatar = nullptr;
            if (account.hasAvatar) {
                avatar = baseUrl + std::string(avatarPath);
            }
            return openSession({{"name", account.name}, {"avatar", avatar}}, account.hasWorks);
        }
    }
    return refused(kWrongAccount, "wrong account or password");
}

Answer WorksApi::socialSignIn(const RecordedRequest& request) {
    if (!isFormBody(request)) {
        return refused(kMalformed, "expected an application/x-www-form-urlencoded body");
    }
    if (auto refusedHead = checkHead(request.form)) {
        return *refusedHead;
    }
    const auto third = fieldValue(request.form, "third");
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
    return openSession({{"name", orNull("name")}, {"avatar", orNull("logo")}}, true);
}

Answer WorksApi::appList(const RecordedRequest& request, const std::string& baseUrl) const {
    if (auto refusedHead = checkHead(request.query)) {
        return *refusedHead;
    }
    const auto token = fieldValue(request.cookies, sample::sessionCookie);
    std::optional<Session> session;
    if (token) {
        std::lock_guard lock(mutex_);
        if (const auto found = sessions_.find(*token); found != sessions_.end()) {
            session = found->second;
        }
    }
    if (!session) {
        return refused(kNotSignedIn, "not signed in");
    }
    return jsonAnswer(
        {{"errorcode", kOk},
         {"data", session->hasWorks ? sampleWorksJson(baseUrl) : nlohmann::json::array()}});
}

} // namespace devservice
