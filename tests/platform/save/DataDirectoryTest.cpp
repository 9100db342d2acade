/*
 * Checks how the save directory is chosen: an explicit option first, then XDG_DATA_HOME, then
 * HOME. A map stands in for the process environment, so the machine's own variables cannot affect
 * the result. An empty or relative XDG_DATA_HOME falls through to HOME, and having nothing usable
 * left is an error.
 */
#include "platform/save/DataDirectory.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/Errors.h"
#include "platform/save/SaveErrors.h"

namespace gr {
namespace {

using Env = std::map<std::string, std::string>;

// The lambda holds its own copy of the map, so callers may pass a temporary. A missing name gives
// nullopt, while a name mapped to empty text gives an empty string.
EnvironmentLookup lookupIn(const Env& env) {
    return [env](const char* name) -> std::optional<std::string> {
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DataDirectoryTest, ResolvesFromOptionThenXdgThenHome) {
    struct Case {
        const char* label;
        std::optional<std::string> option;
        Env env;
        const char* expected;
    };
    const Case cases[] = {
        {"option wins", "/saves", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ann"}}, "/saves"},
        {"relative option kept", "saves", {{"HOME", "/home/ann"}}, "saves"},
        {"xdg", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ann"}}, "/xdg/gravity-rover"},
        {"home", std::nullopt, {{"HOME", "/home/ann"}}, "/home/ann/.local/share/gravity-rover"},
        {"empty xdg ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/gravity-rover"},
        {"relative xdg ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/gravity-rover"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(resolveDataDirectory(c.option, lookupIn(c.env)), std::filesystem::path(c.expected));
    }
}

TEST(DataDirectoryTest, NoUsableDirectoryIsAnError) {
    // An empty option is refused outright and does not fall back, even though HOME is usable here.
    EXPECT_THROW(resolveDataDirectory(std::string(), lookupIn({{"HOME", "/home/ann"}})), ArgumentError);
    EXPECT_THROW(resolveDataDirectory(std::nullopt, lookupIn({})), SaveStoreError);
    EXPECT_THROW(resolveDataDirectory(std::nullopt, lookupIn({{"HOME", ""}, {"XDG_DATA_HOME", "rel"}})),
                 SaveStoreError);
}

}  // namespace
}  // namespace gr
