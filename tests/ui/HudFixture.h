#pragma once
// The level scene's HUD, built as the game builds it, over the screen
// tests' world: a level 4 with three planets being played, an advertising
// network that has a rewarded ad (SimulatedAdvertising, paying on the spot),
// end-screen timings of the game's own record (1.2 s count-ups, 0.5 s between
// landings, the greyscale material of the built content) and counts of the
// events the HUD and the level raise. The rating the level would give is
// raised, as the level does, from inside the level's end.
#include <filesystem>
#include <memory>

#include "bodies/Arrow.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/UISettings.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/SimulatedAdvertising.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/GameUI.h"
#include "ui/ScreenFixture.h"

namespace gr::test {

inline void resetRunCounters() {
    LevelManager::LevelCoinsEarnedFromCollectables = 0;
    LevelManager::LevelFlipsCount = 0;
    LevelManager::LevelPlanetsVisited = 0;
    LevelManager::LevelPlayerHitCount = 0;
    LevelManager::LevelRevives = 0;
    LevelManager::TotalLevelCoinsBudget = 0;
}

class HudFixture : public ScreenFixture {
protected:
    HudFixture() {
        resetRunCounters();
        settings.countInSeconds = 1.2f;
        settings.intervalBetweenStamps = 0.5f;
        settings.greyscaleUI = AssetRef::material("greyscale-ui");
        shaders = ShaderLibrary::load(std::filesystem::path(GR_BUILD_DIR) / "content" / "shaders");
        ShaderLibrary::setCurrent(shaders.get());
        level.index = 4;
        level.planets.resize(3);
        LevelManager::level = &level;
        LevelManager::status = GameStatus::GameInProgress;
        Advertising::setCurrent(&ads);

        // The level rates the run inside its end, before the HUD hears of it.
        subs += LevelManager::OnLevelEnded.subscribe(
            [this](LevelEndedReason reason) { LevelManager::OnLevelRated.invoke(reason, starsToGive); });
        subs += GameUI::OnScoreTextLanded.subscribe([this] { ++landed; });
        subs += GameUI::OnStarParticlesPlay.subscribe([this] { ++sparkled; });
        subs += GameUI::OnFinishedAnimatingUI.subscribe([this] { ++finished; });
        subs += LevelManager::OnPlayerRevive.subscribe([this] { ++revived; });
        subs += LevelManager::OnGameFreezed.subscribe([this](bool frozen) { frozen ? ++freezes : ++thaws; });

        hud = &GameUI::CreateHud(content.get());
        hud->uiSettings = &settings;
        frame();  // the HUD's first frame subscribes it
    }
    ~HudFixture() override {
        Advertising::setCurrent(nullptr);
        ShaderLibrary::setCurrent(nullptr);
        Time::setTimeScale(1.0f);
        resetRunCounters();
    }

    // Ends the level; the level rates it `stars`.
    void endLevel(LevelEndedReason reason, int stars = 0) {
        starsToGive = stars;
        LevelManager::TryInvokeOnLevelEnded(reason);
    }
    // Frames until the end screen's sequence has finished (at most 20 s).
    void runSequence() {
        const int before = finished;
        for (int i = 0; i < 1200 && finished == before; ++i) frame();
        ASSERT_GT(finished, before) << "the end screen's sequence never finished";
    }
    // Frames until `done` holds (at most 20 s).
    template <typename Predicate>
    void frameUntil(Predicate done) {
        for (int i = 0; i < 1200 && !done(); ++i) frame();
    }
    // The player won and the level goes on in the same scene, as after a revive.
    void playOnAfterRevive() {
        LevelManager::levelHasEnded = false;
        LevelManager::status = GameStatus::GameInProgress;
    }

    static bool shown(const GameObject* go) { return go != nullptr && go->activeInHierarchy(); }
    template <typename T>
    static bool shown(const Ref<T>& component) {
        return component && component->gameObject().activeInHierarchy();
    }
    static bool shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

    LogCapture log;  // the minimal content lacks most meters' records
    UISettings settings;
    std::unique_ptr<ShaderLibrary> shaders;
    Level level;
    SimulatedAdvertising ads;
    GameUI* hud = nullptr;
    int starsToGive = 0;
    int landed = 0;
    int sparkled = 0;
    int finished = 0;
    int revived = 0;
    int freezes = 0;
    int thaws = 0;
    Subscriptions subs;
};

}  // namespace gr::test
