#pragma once
// One headless run of a level through GameApp with a script of
// tests/scripts/, on a fresh save in `dir`, and the report it wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "content/JsonDocument.h"

namespace gr::test {

inline Json runScriptedLevel(const std::filesystem::path& dir, int level, const char* script,
                             std::optional<std::uint64_t> seed = std::nullopt, bool skipTutorial = true) {
    namespace fs = std::filesystem;
    fs::remove_all(dir);
    fs::create_directories(dir);
    Options o;
    o.headless = true;
    o.level = level;
    o.seed = seed;
    o.skipTutorial = skipTutorial;
    o.contentDir = (fs::path(GR_BUILD_DIR) / "content").string();
    o.dataDir = (dir / "data").string();
    o.script = (fs::path(GR_SOURCE_DIR) / "tests" / "scripts" / script).string();
    o.report = (dir / "report.json").string();
    std::ostringstream out;
    std::ostringstream err;
    const int code = GameApp(o, "", out, err).run();
    EXPECT_EQ(code, 0) << err.str();
    std::ifstream in(dir / "report.json");
    if (code != 0 || !in) return Json::object();
    return Json::parse(in);
}

}  // namespace gr::test
