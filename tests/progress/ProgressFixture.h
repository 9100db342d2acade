#pragma once
// Shared set-up of the progress tests: the small "minimal" content (vehicles
// "rover" with two rocket mounts and "buggy" with none; rockets
// "rocket-small" and "rocket-big"; two levels), loaded as the game holds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ContentFixture.h"
#include "level/Database.h"
#include "level/Level.h"
#include "progress/DataAndReferencesManager.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr::test {

inline std::shared_ptr<const Content> loadMinimalContent(const std::vector<Edit>& edits = {}) {
    ContentLoadResult result = loadContent(edited(fixtureFiles("minimal"), edits));
    if (!result.content) throw std::runtime_error(result.problems.text());
    return std::move(result.content);
}

// The minimal content without the vehicle "buggy" and the rocket
// "rocket-big", as after an update that removed them.
inline std::shared_ptr<const Content> loadContentWithoutBuggyAndBigRocket() {
    return loadMinimalContent({
        erase("vehicles/rover.json", "/buggy"),
        setValue("database.json", "/vehicles", Json::array({"rover"})),
        erase("database.json", "/ItemUnlockLevels/buggy"),
        erase("rockets/rockets.json", "/rocket-big"),
        setValue("database.json", "/rockets", Json::array({"rocket-small"})),
        erase("database.json", "/ItemUnlockLevels/rocket-big"),
    });
}

// Collects warnings instead of printing them.
struct WarningLog {
    std::vector<std::string> lines;
    SaveWarningSink sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    // Every line, one per line, for failure messages and substring checks.
    std::string text() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }
};

// Leaves the manager's statics as a fresh process has them, before and
// after each test.
class ManagerStaticsTest : public ::testing::Test {
protected:
    void SetUp() override { DataAndReferencesManager::unload(); }
    void TearDown() override { DataAndReferencesManager::unload(); }
};

}  // namespace gr::test
