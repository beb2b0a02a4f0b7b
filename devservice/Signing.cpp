#include "devservice/Signing.h"

#include <algorithm>
#include <array>
#include <memory>

#include <openssl/evp.h>

namespace devservice {

namespace {

// EVP_sha1() makes OpenSSL look the digest up among its providers on every use, under locks
// that every worker contends for; fetched once, the digest is only referenced.
const EVP_MD* sha1() {
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    return fetched;
}

// The texts are only looked at: sorted as views and joined once.
std::string encodeViews(std::vector<std::string_view> texts) {
    // string_view compares through char_traits<char>, which orders bytes as unsigned values.
    std::sort(texts.begin(), texts.end());
    std::size_t size = 0;
    for (const auto text : texts) {
        size += text.size();
    }
    std::string joined;
    joined.reserve(size);
    for (const auto text : texts) {
        joined.append(text);
    }
    return sha1Hex(joined);
}

} // namespace

std::string sha1Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const EVP_MD* md = sha1();
    if (md == nullptr || !context || EVP_DigestInit_ex2(context.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        return {};
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

std::string worksSignature(std::string_view apikey, std::string_view nonce,
                           std::string_view timestamp, std::string_view apiSecret) {
    std::string text;
    text.append("apikey=").append(apikey);
    text.append("&noncestr=").append(nonce);
    text.append("&timestamp=").append(timestamp);
    text.append("&apisecret=").append(apiSecret);
    return sha1Hex(text);
}

std::optional<std::chrono::milliseconds> millisecondStamp(std::string_view text) {
    if (text.size() != 13) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return std::chrono::milliseconds(value);
}

bool isFresh(std::chrono::milliseconds stamp, std::chrono::system_clock::time_point now) {
    const auto clock =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return stamp >= clock - kClockTolerance && stamp <= clock + kClockTolerance;
}

std::string statisticsEncode(std::vector<std::string> texts) {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return encodeViews(views);
}

std::string statisticsEncode(std::initializer_list<std::string_view> texts) {
    return encodeViews(std::vector<std::string_view>(texts));
}

} // namespace devservice
