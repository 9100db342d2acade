// The way through the game's scenes, with the shipped content and every
// scene the app registers: Enter on the home screen plays the player's
// level, a won level's next-level button plays the one after it, and after
// the last level the game goes home. Headless, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppScenes.h"
#include "app/ScriptActions.h"
#include "content/ContentLoader.h"
#include "level/Database.h"
#include "level/LevelFixture.h"
#include "level/LevelManager.h"
#include "level/RecordFieldCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/save/MemorySaveStore.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"
#include "ui/HomeScene.h"
#include "ui/SceneFader.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = fs::path(GR_BUILD_DIR) / "content";

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetLevelState();
        Screen::setSize(1920, 1080);
        ContentLoadResult loaded = loadContentDirectory(CONTENT);
        ASSERT_TRUE(loaded.problems.empty()) << loaded.problems.text();
        content_ = std::move(loaded.content);
        DataAndReferencesManager::loadAtStartup(content_, std::make_shared<MemorySaveStore>());
        sprites_ = SpriteRegistry::load(CONTENT / "art");
        SpriteRegistry::setCurrent(sprites_.get());
        TemplateRecords::use(content_.get());
        ASSERT_TRUE(templates_.loadDirectory(CONTENT / "templates").empty());
        input_ = &InputSystem::current();
        UISystem::current();
        engine_.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(1920, 1080));
        AppScenes::registerAll(engine_, templates_);
    }
    void TearDown() override {
        SpriteRegistry::setCurrent(nullptr);
        TemplateRecords::use(nullptr);
        Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
        test::resetLevelState();
    }

    const Database& db() const { return content_->database(); }
    std::string scene() const { return SceneManager::activeSceneName(); }

    // Frames of 1/60 s until `scene` is the open one (and its first frames
    // have run), or `seconds` have gone by. A fade under way still leads to
    // another load, even into a scene of the same name (the next level).
    bool runUntilScene(const std::string& name, double seconds = 5.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine_.tick();
            const SceneFader* fader = SceneFader::Instance();
            const bool fading = fader != nullptr && !fader->sceneToLoad().empty();
            if (scene() == name && !engine_.hasPendingLoads() && !fading) {
                for (int j = 0; j < 5; ++j) engine_.tick();
                return true;
            }
        }
        return false;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine_.tick();
    }
    int playing() const { return LevelManager::level != nullptr ? LevelManager::level->index : 0; }

    // The level ends as won and the end screen runs until its buttons show.
    void winAndWaitForTheEndScreen() {
        LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::LevelCompleted);
        run(12.0);
    }

    Engine engine_;
    std::shared_ptr<const Content> content_;
    std::unique_ptr<SpriteRegistry> sprites_;
    TemplateLibrary templates_;
    InputSystem* input_ = nullptr;
    LogCapture quiet_;  // the shipped levels name hazards and enemies still being built
};

TEST_F(GameFlowTest, HomePlaysTheReachedLevelNextPlaysTheOneAfterAndTheLastLeadsHome) {
    SceneManager::LoadScene(HomeScene::NAME);
    ASSERT_TRUE(runUntilScene(HomeScene::NAME));
    run(1.2);  // the home screen has faded in

    // Enter works the play button, as a tap on it would.
    input_->push(InputEvent::keyEvent(KeyCode::Return, true));
    engine_.tick();
    input_->push(InputEvent::keyEvent(KeyCode::Return, false));
    ASSERT_TRUE(runUntilScene(db().gameScene)) << "still in " << scene();
    EXPECT_EQ(playing(), 1) << "a fresh player plays level 1";

    winAndWaitForTheEndScreen();
    EXPECT_EQ(DataAndReferencesManager::playerData->LevelReached(), 2);
    int loads = 0;
    const Subscription counted =
        SceneManager::sceneLoaded.subscribe([&loads](const std::string&, LoadSceneMode) { ++loads; });
    ASSERT_TRUE(ScriptActions::run("next")) << "the won level offers the next one";
    engine_.tick();
    EXPECT_EQ(playing(), 2);
    // The same scene again, once the fade-out has finished.
    for (int i = 0; i < 5 * 60 && loads == 0; ++i) engine_.tick();
    ASSERT_EQ(loads, 1) << "the game scene was loaded again for level 2";
    ASSERT_TRUE(runUntilScene(db().gameScene));
    EXPECT_FALSE(LevelManager::levelHasEnded) << "level 2 starts afresh";

    // From the last level the next-level button leads home.
    LevelManager::level = db().levels.back();
    SceneManager::LoadScene(db().gameScene);
    ASSERT_TRUE(runUntilScene(db().gameScene));
    winAndWaitForTheEndScreen();
    ASSERT_TRUE(ScriptActions::run("next"));
    EXPECT_TRUE(runUntilScene(db().homeScene)) << "still in " << scene();
}

TEST_F(GameFlowTest, ALostLevelOffersNoNextLevel) {
    LevelManager::level = db().levels.front();
    SceneManager::LoadScene(db().gameScene);
    ASSERT_TRUE(runUntilScene(db().gameScene));
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::OutOfGas);
    run(12.0);
    EXPECT_FALSE(ScriptActions::has("next"));
}

}  // namespace
}  // namespace gr
