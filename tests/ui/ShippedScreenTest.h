#pragma once
// Base of the screen pictures drawn at the phone shapes (the parameter is
// the screen's width): the built content loaded as the game holds it, a
// fresh player from an empty store, the level's class-wide state at rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "content/ContentLoader.h"
#include "level/LevelFixture.h"
#include "platform/save/MemorySaveStore.h"
#include "progress/DataAndReferencesManager.h"

namespace gr::test {

inline const std::filesystem::path SHIPPED_CONTENT = std::filesystem::path(GR_BUILD_DIR) / "content";

class ShippedScreenTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        resetLevelState();
        ContentLoadResult loaded = loadContentDirectory(SHIPPED_CONTENT);
        ASSERT_TRUE(loaded.problems.empty()) << loaded.problems.text();
        DataAndReferencesManager::loadAtStartup(std::move(loaded.content), std::make_shared<MemorySaveStore>());
    }
    void TearDown() override { resetLevelState(); }
};

}  // namespace gr::test
