/*
 * Backs the signature digests with the platform's SHA-1 helper and trims statistics times through
 * its UTF-8 helper.
 */
#include "service/XHAlgorithm.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Utf8.h"

#include <algorithm>

std::string getSha1String(std::string_view text) {
    return platform::digestHex(platform::DigestAlgorithm::sha1, text);
}

std::string encodeSecurity(std::vector<std::string> texts) {
    // The list is taken by value, so the sort leaves the caller's list as it was.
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
                // The cut is made at the byte offset after five characters, so multibyte text is
                // cut by character: "yyyy-MM-dd HH" becomes "MM-dd HH".
                const auto& text = time->get_ref<const std::string&>();
                *time = text.substr(platform::utf8OffsetAfterCharacters(text, yearAndDash));
            }
        }
        result.push_back(entry);
    }
    return result;
}
