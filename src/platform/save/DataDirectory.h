#pragma once
// Where the game keeps its saved data.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gr {

// The folder under the user's data home that holds save.db.
inline constexpr std::string_view DATA_DIR_NAME = "gravity-rover";

// Reads one environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The data directory: `option` (the --data-dir argument) when given, else
// $XDG_DATA_HOME/gravity-rover, else $HOME/.local/share/gravity-rover.
// An empty or relative XDG_DATA_HOME is ignored, as the XDG base directory
// rules say. Throws ArgumentError for an empty --data-dir and
// SaveStoreError when neither variable gives a usable folder.
std::filesystem::path resolveDataDirectory(const std::optional<std::string>& option,
                                           const EnvironmentLookup& environment);

// The same, reading the process environment.
std::filesystem::path resolveDataDirectory(const std::optional<std::string>& option);

}  // namespace gr
