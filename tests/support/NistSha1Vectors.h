#pragma once

// The NIST SHA-1 known-answer vectors in tests/data/sha1, for the tests of every digest
// that signs requests.

#include <fstream>
#include <string>
#include <vector>

namespace tovira::testing {

struct Sha1Vector {
    int bits = 0;
    std::string message;
    std::string digest; // lower-case hex
};

// The vectors of one file (SHA1ShortMsg.rsp, SHA1LongMsg.rsp); none when it cannot be read.
inline std::vector<Sha1Vector> nistSha1Vectors(const std::string& name) {
    const auto bytesFromHex = [](const std::string& hex) {
        std::string out;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return out;
    };
    std::vector<Sha1Vector> vectors;
    std::ifstream in(std::string(TOVIRA_SOURCE_DIR "/tests/data/sha1/") + name);
    Sha1Vector next;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Len = ", 0) == 0) {
            next.bits = std::stoi(line.substr(6));
        } else if (line.rfind("Msg = ", 0) == 0) {
            // A message of length 0 is written "00".
            next.message =
                bytesFromHex(line.substr(6)).substr(0, static_cast<std::size_t>(next.bits / 8));
        } else if (line.rfind("MD = ", 0) == 0) {
            next.digest = line.substr(5);
            vectors.push_back(next);
        }
    }
    return vectors;
}

} // namespace tovira::testing
