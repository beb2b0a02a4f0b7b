/*
 * Tests hex encoding and the digest helper. It checks hexEncode and appendHex against fixed bytes,
 * SHA-1 against NIST response files loaded by a support function, SHA-256 against known digests,
 * and four threads digesting at once.
 */
#include "platform/foundation/Digest.h"
#include "platform/foundation/Hex.h"

#include "tests/support/NistSha1Vectors.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(HexEncode, TwoLowerCaseDigitsPerByteHighHalfFirst) {
    const struct {
        std::vector<unsigned char> bytes;
        std::string hex;
    } cases[] = {
        {{}, ""},
        {{0x00}, "00"},
        {{0x0f, 0xf0}, "0ff0"},
        {{0xde, 0xad, 0xbe, 0xef}, "deadbeef"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, "0123456789abcdef"},
        {{0xff, 0x7f, 0x80}, "ff7f80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexEncode(c.bytes), c.hex) << c.hex;
}

TEST(AppendHex, AppendsInTheAskedCase) {
    std::string out = "%";
    // appendHex adds to the end of the string; the second call shows that the default case is
    // lower.
    appendHex(out, 0xab, HexCase::upper);
    appendHex(out, 0xab);
    appendHex(out, 0x05, HexCase::upper);
    EXPECT_EQ(out, "%ABab05");
}

TEST(DigestHex, Sha1MatchesTheNistVectors) {
    // The Len printed on a failure is the message length in bits, as the vector files give it.
    for (const char* file : {"SHA1ShortMsg.rsp", "SHA1LongMsg.rsp"}) {
        const auto vectors = tovira::testing::nistSha1Vectors(file);
        ASSERT_FALSE(vectors.empty()) << file;
        for (const auto& v : vectors)
            EXPECT_EQ(digestHex(DigestAlgorithm::sha1, v.message), v.digest)
                << file << " Len " << v.bits;
    }
}

// FIPS 180-2 examples; the image cache names its files by these digests.
TEST(DigestHex, Sha256KnownDigests) {
    const struct {
        std::string text;
        std::string digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(digestHex(DigestAlgorithm::sha256, c.text), c.digest) << c.text;
}

// Each thread keeps its own digest context; threads that digest at once must not mix
// their inputs.
TEST(DigestHex, ThreadsDigestingAtOnceGetTheirOwnResults) {
    // The texts cover empty input, 1000 bytes spanning many 64-byte blocks, and multi-byte UTF-8.
    const std::array<std::string, 4> texts = {"", "abc", std::string(1000, 'a'), "作品"};
    std::array<std::string, 4> expected;
    for (std::size_t i = 0; i < texts.size(); ++i)
        expected[i] = digestHex(DigestAlgorithm::sha1, texts[i]);
    // Each thread counts in its own slot, so no counter is shared, and the slots are read only
    // after every join.
    std::array<int, 4> mismatches{};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 500; ++round) {
                // Alternating algorithms makes each thread's context switch between SHA-1 and
                // SHA-256. Only the SHA-1 results are compared with digests computed up front on
                // this thread.
                const auto algorithm = round % 2 ? DigestAlgorithm::sha256 : DigestAlgorithm::sha1;
                const std::string digest = digestHex(algorithm, texts[i]);
                if (algorithm == DigestAlgorithm::sha1 && digest != expected[i])
                    ++mismatches[i];
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, (std::array<int, 4>{}));
}

} // namespace
} // namespace platform
