#pragma once

#include <filesystem>

// Where the app keeps its files. The environment is read at every call, so a test can
// point the XDG variables at a temporary folder. A missing folder is created owner-only.
namespace platform::paths {
std::filesystem::path
configDir(); // $XDG_CONFIG_HOME/tovira, else $HOME/.config/tovira; created with mode 0700
std::filesystem::path dataDir();  // $XDG_DATA_HOME/tovira,   else $HOME/.local/share/tovira; 0700
std::filesystem::path cacheDir(); // $XDG_CACHE_HOME/tovira,  else $HOME/.cache/tovira; 0700
} // namespace platform::paths
