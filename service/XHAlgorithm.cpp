#include "service/XHAlgorithm.h"

#include "platform/foundation/Utf8.h"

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
                *time = text.substr(platform::utf8OffsetAfterCharacters(text, yearAndDash));
            }
        }
        result.push_back(entry);
    }
    return result;
}
