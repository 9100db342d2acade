#include "app/AppScenes.h"

#include "app/ArtTestScene.h"
#include "app/UiTestScene.h"
#include "platform/engine/Engine.h"

namespace gr {

void AppScenes::registerAll(Engine& engine) {
    engine.registerScene(ART_TEST, buildArtTestScene);
    UiTestScene::registerWith(engine);
}

std::string AppScenes::startScene(const Options& options, const Engine& engine) {
    if (!options.scene.empty()) return options.scene;
    return engine.hasScene(HOME) ? HOME : ART_TEST;
}

std::string AppScenes::knownScenes(const Engine& engine) {
    std::string names = std::string(ART_TEST) + ", " + UiTestScene::NAME;
    if (engine.hasScene(HOME)) names = std::string(HOME) + ", " + names;
    return names;
}

}  // namespace gr
