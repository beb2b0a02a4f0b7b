/*
 * Client-side helpers for the service tests, covering SHA-1 hex, percent-escaping, the signed
 * works-service head, the statistics signature and day stamps, plus a fixture that starts a
 * `DevService` on a free port before each test. Each request goes through a fresh
 * `httplib::Client` with URL encoding off, so the escapes built here are sent exactly as written.
 * `Head` and `statsSignature` take optional overrides so that a test can spoil one part of a
 * signature and keep the rest valid.
 */
#pragma once

// The tests' own client side of both services: signing, escaping and a fixture with a
// running stand-in. Written apart from the service's code so that a fault there shows.

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "config/Settings.h"
#include "devservice/DevService.h"

namespace devservice::testing {

inline std::string sha1(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // `EVP_Digest` writes the digest length into `length`, which is 20 bytes for SHA-1, so the hex
    // text comes out 40 lowercase characters long.
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha1(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

inline std::string millisFromNow(std::chrono::milliseconds offset = {}) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Milliseconds since the epoch, moved by `offset`; a negative offset gives a moment in the
    // past.
    return std::to_string((now + offset).count());
}

// Every byte outside the unreserved characters becomes %XX.
inline std::string escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out.push_back(c);
        } else {
            char hex[4];
            // "%%" writes a literal '%' followed by two uppercase hex digits. For example, "a b+"
            // becomes "a%20b%2B".
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out += hex;
        }
    }
    return out;
}

// The signed head of the works service, field by field, so that tests can spoil one part.
struct Head {
    // The defaults come from settings and the current time, so a `Head{}` is a valid head at the
    // moment it is made.
    std::string apikey = config::settings().apiKey;
    std::string noncestr = config::settings().nonce;
    std::string timestamp = millisFromNow();
    std::optional<std::string> signature; // computed from the other three when absent

    std::string text() const {
        // The hash covers the raw, unescaped values in a fixed order, with `apiSecret` appended
        // last. The secret itself is never sent; only the values are escaped for transmission.
        const std::string signed_ = signature.value_or(
            sha1("apikey=" + apikey + "&noncestr=" + noncestr + "&timestamp=" + timestamp +
                 "&apisecret=" + config::settings().apiSecret));
        return "apikey=" + escape(apikey) + "&noncestr=" + escape(noncestr) +
               "&timestamp=" + escape(timestamp) + "&signature=" + escape(signed_);
    }
};

// The statistics `signature` value: a JSON text over the five sorted texts.
inline std::string statsSignature(const std::string& appid, const std::string& nonce = "100042",
                                  const std::string& timeStamp = millisFromNow(),
                                  std::optional<std::string> encode = std::nullopt) {
    std::array<std::string, 5> texts{nonce, timeStamp, config::settings().statsSigningConstant,
                                     config::settings().statsPfid, appid};
    // The five texts are sorted bytewise before they are joined, so the hash does not depend on
    // the order of the parameters. Default arguments are evaluated at each call, which gives every
    // call a fresh `timeStamp`.
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const auto& text : texts) {
        joined += text;
    }
    // `encode` replaces the computed hash, so a test can send a wrong hash with an otherwise valid
    // JSON signature.
    return R"({"nonce":")" + nonce + R"(","timeStamp":")" + timeStamp + R"(","encode":")" +
           encode.value_or(sha1(joined)) + R"("})";
}

// "yyyy-MM-dd 00" of the local day `daysAgo` days before today.
inline std::string publishTime(int daysAgo) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Going back by days is left to `mktime`'s normalisation. For example, March 1 minus one day
    // is day 0, which becomes the last day of February.
    local.tm_mday -= daysAgo;
    local.tm_hour = 12; // away from daylight-saving jumps
    // A value of -1 lets `mktime` decide whether daylight saving applies on the target day.
    local.tm_isdst = -1;
    std::time_t day = std::mktime(&local);
    localtime_r(&day, &local);
    char text[32];
    // The hour is always written as "00", whatever time of day it is.
    std::strftime(text, sizeof text, "%Y-%m-%d 00", &local);
    return text;
}

inline nlohmann::json parsed(const httplib::Result& result) {
    // Parsing is called without exceptions, so bad JSON yields a discarded value rather than a
    // throw. A missing result yields null.
    return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
}

class DevServiceTest : public ::testing::Test {
protected:
    // Port 0 picks a free port, and a failed start stops the test before it runs.
    void SetUp() override { ASSERT_NE(service.start(0), 0); }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", service.port());
        c.set_url_encode(false); // the tests send exactly the escapes they built
        // Ten seconds leaves room for the delayed and large answers that some tests ask for.
        c.set_read_timeout(std::chrono::seconds(10));
        return c;
    }

    httplib::Result postForm(const std::string& path, const std::string& body,
                             const std::string& type = "application/x-www-form-urlencoded") {
        return client().Post(path.c_str(), body, type.c_str());
    }

    httplib::Result signIn(const std::string& email, const std::string& password,
                           const Head& head = Head{}) {
        return postForm("/api/user/applogin",
                        head.text() + "&email=" + escape(email) + "&password=" + escape(password));
    }

    // The session cookie ("name=value") of a good sign-in of the demo account.
    std::string demoCookie() {
        const auto result = signIn(config::settings().demoAccount, config::settings().demoPassword);
        if (!result || !result->has_header("Set-Cookie")) {
            return {};
        }
        const std::string header = result->get_header_value("Set-Cookie");
        // Only the part before the first ';' is kept, which drops the cookie attributes. The
        // result is empty when there is no answer or no `Set-Cookie` header.
        return header.substr(0, header.find(';'));
    }

    httplib::Result appList(const std::string& cookie, const Head& head = Head{}) {
        httplib::Headers headers;
        // An empty cookie sends no `Cookie` header at all, rather than an empty one.
        if (!cookie.empty()) {
            headers.emplace("Cookie", cookie);
        }
        return client().Get(("/api/app/applist?" + head.text()).c_str(), headers);
    }

    std::string statsTarget(const std::string& path, const std::string& appid, int daysAgo,
                            const std::string& cntHD = "1H") const {
        // `cntHD` and `pfid` are inserted unescaped, while the appid, the day and the signature
        // are escaped.
        return path + "?appid=" + escape(appid) + "&cntHD=" + cntHD +
               "&publishTime=" + escape(publishTime(daysAgo)) +
               "&pfid=" + config::settings().statsPfid +
               "&signature=" + escape(statsSignature(appid));
    }

    httplib::Result get(const std::string& target) { return client().Get(target.c_str()); }

    DevService service;
};

} // namespace devservice::testing
