#include "app/AppScenes.h"

#include "app/ArtTestScene.h"
#include "app/UiTestScene.h"
#include "level/Database.h"
#include "level/LevelScene.h"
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
    // Last: the menu screens not registered by now get a stand-in.
    HomeScene::Register(engine);
}

std::string AppScenes::startScene(const Options& options, const Engine& engine) {
    if (!options.scene.empty()) return options.scene;
    if (options.level && DataAndReferencesManager::database != nullptr) {
        return DataAndReferencesManager::database->gameScene;
    }
    return engine.hasScene(HOME) ? HOME : ART_TEST;
}

std::string AppScenes::knownScenes(const Engine& engine) {
    std::string names = std::string(ART_TEST) + ", " + UiTestScene::NAME;
    if (DataAndReferencesManager::database != nullptr) names += ", " + DataAndReferencesManager::database->gameScene;
    if (engine.hasScene(HOME)) names = std::string(HOME) + ", " + names;
    return names;
}

}  // namespace gr
