#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Byte offset after the first `count` characters of UTF-8 text (its size when shorter). A
// character is a lead byte with the continuation bytes after it, so a cut there never
// splits one.
inline std::size_t utf8OffsetAfterCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

} // namespace platform
