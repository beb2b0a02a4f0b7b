#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class DigestAlgorithm { sha1, sha256 };

// The digest of the bytes as lower-case hex (40 digits for SHA-1, 64 for SHA-256); empty
// when the crypto library cannot make it. Safe to call from any thread.
std::string digestHex(DigestAlgorithm algorithm, std::string_view bytes);

} // namespace platform
