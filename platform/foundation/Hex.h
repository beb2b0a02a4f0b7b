#pragma once

#include <span>
#include <string>

namespace platform {

enum class HexCase { lower, upper };

// Appends the byte as two hex digits, the high half first.
inline void appendHex(std::string& out, unsigned char byte, HexCase letters = HexCase::lower) {
    const char* digits = letters == HexCase::lower ? "0123456789abcdef" : "0123456789ABCDEF";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0f]);
}

// The bytes as lower-case hex, two digits a byte.
inline std::string hexEncode(std::span<const unsigned char> bytes) {
    std::string out;
    out.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes)
        appendHex(out, byte);
    return out;
}

} // namespace platform
