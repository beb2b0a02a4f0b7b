#include "platform/foundation/Digest.h"

#include "platform/foundation/Hex.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace platform {

namespace {

// EVP_sha1() and its kin make OpenSSL look the digest up among its providers on every use,
// under locks that every thread contends for; fetched once, a digest is only referenced.
const EVP_MD* fetched(DigestAlgorithm algorithm) {
    static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm == DigestAlgorithm::sha1 ? sha1 : sha256;
}

} // namespace

std::string digestHex(DigestAlgorithm algorithm, std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const EVP_MD* md = fetched(algorithm);
    if (md == nullptr || !context || EVP_DigestInit_ex2(context.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return {};
    return hexEncode(std::span(digest.data(), length));
}

} // namespace platform
