#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {
// Writes tmp file in the same folder with `mode`, fsync, rename over `path`, fsync the folder.
// Returns false (and leaves the old file intact) on any failure; errno then tells why.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode);
// The whole content, or nothing when the file cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
} // namespace platform
