#include "service/XHAlgorithm.h"

#include <openssl/sha.h>

#include <algorithm>
#include <array>

std::string getSha1String(std::string_view text) {
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0f]);
    }
    return out;
}

std::string encodeSecurity(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const auto& text : texts)
        joined += text;
    return getSha1String(joined);
}

namespace {

// Byte offset after the first `count` characters of UTF-8 text (its size when shorter). A
// character is a lead byte with the continuation bytes after it, so a cut never splits one.
std::size_t offsetAfterCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

} // namespace

nlohmann::json cutOutTime(nlohmann::json& entries) {
    nlohmann::json result = nlohmann::json::array();
    if (!entries.is_array())
        return result;
    constexpr std::size_t yearAndDash = 5; // characters
    for (auto& entry : entries) {
        if (entry.is_object()) {
            auto time = entry.find("time");
            if (time != entry.end() && time->is_string()) {
                const auto& text = time->get_ref<const std::string&>();
                *time = text.substr(offsetAfterCharacters(text, yearAndDash));
            }
        }
        result.push_back(entry);
    }
    return result;
}
