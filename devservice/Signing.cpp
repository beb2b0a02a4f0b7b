/*
 * Computes the service's own digests and checks signed time stamps. worksSignature digests its
 * four values in a fixed key=value layout. statisticsEncode sorts its texts by byte value, joins
 * them without separators and digests the result, so the order in which the caller passes them
 * does not matter.
 */
#include "devservice/Signing.h"

#include <algorithm>

#include "platform/foundation/Digest.h"

namespace devservice {

namespace {

// The texts are only looked at: sorted as views and joined once.
std::string encodeViews(std::vector<std::string_view> texts) {
    // string_view compares through char_traits<char>, which orders bytes as unsigned values.
    std::sort(texts.begin(), texts.end());
    // The total size is summed first so that the joined text is allocated only once.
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
    return platform::digestHex(platform::DigestAlgorithm::sha1, bytes);
}

std::string worksSignature(std::string_view apikey, std::string_view nonce,
                           std::string_view timestamp, std::string_view apiSecret) {
    std::string text;
    // For example, apikey k, nonce n, timestamp t and secret s give
    // "apikey=k&noncestr=n&timestamp=t&apisecret=s".
    text.append("apikey=").append(apikey);
    text.append("&noncestr=").append(nonce);
    text.append("&timestamp=").append(timestamp);
    text.append("&apisecret=").append(apiSecret);
    return sha1Hex(text);
}

std::optional<std::chrono::milliseconds> millisecondStamp(std::string_view text) {
    // Thirteen digits stay below 10^13, well within the range of long long.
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
    // Both ends are inclusive, so a stamp passes if it lies within 300000 ms on either side of
    // now.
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
