/*
 * Picks the save folder from the command-line option, then XDG_DATA_HOME, then HOME, and only
 * builds the path without creating it. The lookup is passed in, so the choice can be made without
 * the process environment.
 */
#include "platform/save/DataDirectory.h"

#include <cstdlib>

#include "foundation/Errors.h"
#include "platform/save/SaveErrors.h"

namespace gr {

std::filesystem::path resolveDataDirectory(const std::optional<std::string>& option,
                                           const EnvironmentLookup& environment) {
    if (option) {
        if (option->empty()) throw ArgumentError("--data-dir is empty", "--data-dir");
        return std::filesystem::path(*option);
    }
    // An empty path is not absolute, so this one test rejects both empty and relative values and
    // falls through to HOME.
    if (const auto xdg = environment("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / DATA_DIR_NAME;
    if (const auto home = environment("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local" / "share" / DATA_DIR_NAME;
    throw SaveStoreError("cannot find a data directory: give --data-dir, or set XDG_DATA_HOME or HOME");
}

std::filesystem::path resolveDataDirectory(const std::optional<std::string>& option) {
    return resolveDataDirectory(option, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A std::string cannot be built from null, so an unset variable must leave here.
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
}

}  // namespace gr
