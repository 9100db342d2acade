/*
 * Ties the separate scene builders to the engine and decides which scene a run opens with.
 * registerAll() has to run first, since startScene() and knownScenes() ask the engine what is
 * registered. Both also look at the global database, which may be absent, and then do without the
 * scene names it holds.
 */
#include "app/AppScenes.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ArtTestScene.h"
#include "app/UiTestScene.h"
#include "content/Content.h"
#include "enemies/EnemyBrains.h"
#include "enemies/TrainingManager.h"
#include "level/Database.h"
#include "level/LevelScene.h"
#include "platform/agents/PolicyRunner.h"
#include "platform/engine/Engine.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/LevelSelectScene.h"
#include "progress/RocketSelectScene.h"
#include "progress/VehicleShopScene.h"
#include "ui/HomeScene.h"
#include "ui/SettingsScreen.h"

namespace gr {

void AppScenes::registerAll(Engine& engine, TemplateLibrary& templates) {
    engine.registerScene(ART_TEST, buildArtTestScene);
    UiTestScene::registerWith(engine);
    LevelScene::Register(engine, templates);
    SettingsScreen::Register(engine);
    RocketSelectScene::Register(engine, templates);
    LevelSelectScene::Register(engine);
    VehicleShopScene::Register(engine, templates);
    TrainingManager::Register(engine, templates);
    // Enemy ships fly the shipped policy when there is one, the steering controller otherwise.
    EnemyBrains::policySource = shippedEnemyPolicy;
    // Last: the menu screens not registered by now get a stand-in.
    HomeScene::Register(engine, &templates);
}

// Each call wraps the loaded policy in a new runner, so ships do not share one. The policy is
// looked up by its file name without folder or extension, worked out once on the first call.
std::shared_ptr<IDecisionMaker> AppScenes::shippedEnemyPolicy() {
    const Content* content = DataAndReferencesManager::content.get();
    static const std::string name = std::filesystem::path(EnemyBrains::POLICY_FILE).stem().string();
    const auto policy = content != nullptr ? content->policy(name) : nullptr;
    if (policy == nullptr) return nullptr;
    return std::make_shared<PolicyRunner>(policy);
}

std::string AppScenes::startScene(const Options& options, const Engine& engine) {
    // A scene named in the options is returned as it is, without checking that the engine has it.
    if (!options.scene.empty()) return options.scene;
    // Without a database the game scene's name is unknown, so a requested level falls through to
    // the default below.
    if (options.level && DataAndReferencesManager::database != nullptr) {
        return DataAndReferencesManager::database->gameScene;
    }
    return engine.hasScene(HOME) ? HOME : ART_TEST;
}

std::string AppScenes::knownScenes(const Engine& engine) {
    // The player's screens first, in the order a player meets them, then the
    // developer's scenes.
    std::vector<std::string> scenes{HOME, "LevelSelect", "VehicleSelect", "RocketSelect"};
    if (const Database* db = DataAndReferencesManager::database) {
        scenes.push_back(db->settingsScene);
        scenes.push_back(db->gameScene);
    }
    scenes.emplace_back(ART_TEST);
    scenes.emplace_back(UiTestScene::NAME);
    scenes.emplace_back(TrainingManager::SCENE);
    std::vector<std::string> listed;
    std::string names;
    for (const std::string& scene : scenes) {
        // Names from the database may be empty, and not every listed scene need be registered;
        // such names are left out.
        if (scene.empty() || !engine.hasScene(scene)) continue;
        // The database's names are data and may repeat one already listed, so each name is printed
        // only once.
        if (std::find(listed.begin(), listed.end(), scene) != listed.end()) continue;
        listed.push_back(scene);
        names += (names.empty() ? "" : ", ") + scene;
    }
    return names;
}

}  // namespace gr
