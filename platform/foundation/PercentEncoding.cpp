/*
 * Builds the encoded copy one byte at a time: a byte that `keep` accepts is copied as is, a
 * refused blank becomes '+' when asked, and any other byte becomes '%' followed by two upper-case
 * hex digits.
 */
#include "platform/foundation/PercentEncoding.h"

#include "platform/foundation/Hex.h"

namespace platform {

std::string percentEncode(std::string_view text, bool (*keep)(unsigned char byte),
                          SpaceEncoding space) {
    std::string out;
    // Each input byte yields one or three output bytes, so the input size is the least the result
    // can need.
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else if (c == ' ' && space == SpaceEncoding::plus) {
            out.push_back('+');
        } else {
            out.push_back('%');
            appendHex(out, c, HexCase::upper);
        }
    }
    return out;
}

} // namespace platform
