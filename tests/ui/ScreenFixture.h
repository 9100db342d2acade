#pragma once
// The interface world of the screen tests (a 1920 × 1080 screen, a canvas,
// fingers) over the small "minimal" content loaded as the game holds it: a
// fresh player from an empty store, who owns the rover with a rocket on both
// mounts. The level's class-wide state starts and ends at rest.
#include <memory>

#include "level/LevelFixture.h"
#include "level/LevelManager.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/UiFixture.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/ProgressFixture.h"

namespace gr::test {

class ScreenFixture : public UiFixture {
protected:
    ScreenFixture() {
        resetLevelState();
        content = loadMinimalContent();
        store = std::make_shared<MemorySaveStore>();
        DataAndReferencesManager::loadAtStartup(content, store);
        DataAndReferencesManager::EnsureVehicleWithRockets();
    }
    ~ScreenFixture() override { resetLevelState(); }

    PlayerData& player() { return *DataAndReferencesManager::playerData; }
    const Database& database() const { return content->database(); }

    std::shared_ptr<const Content> content;
    std::shared_ptr<MemorySaveStore> store;
};

}  // namespace gr::test
