#include "app/AppScenes.h"

#include "app/ArtTestScene.h"
#include "level/Database.h"
#include "level/LevelScene.h"
#include "platform/engine/Engine.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

void AppScenes::registerAll(Engine& engine, TemplateLibrary& templates) {
    engine.registerScene(ART_TEST, buildArtTestScene);
    LevelScene::Register(engine, templates);
}

std::string AppScenes::startScene(const Options& options, const Engine& engine) {
    if (options.level && DataAndReferencesManager::database != nullptr) {
        return DataAndReferencesManager::database->gameScene;
    }
    return engine.hasScene(HOME) ? HOME : ART_TEST;
}

}  // namespace gr
