#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {
// Writes an owner-only temporary file ".<name>.XXXXXX" in the same folder, fsync, gives it
// `mode`, renames it over `path`, fsyncs the folder. Returns false (and leaves the old file
// intact) on any failure; errno then tells why.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode);
// Removes the temporary files that saves of `path` cut short by the end of the process
// left behind. Called by each store when it opens its file; one process saves at a time.
void removeInterruptedSaves(const std::filesystem::path& path);
// The whole content, or nothing when the file cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
} // namespace platform
