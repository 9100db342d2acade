#include "app/AppScenes.h"

#include "app/ArtTestScene.h"
#include "platform/engine/Engine.h"

namespace gr {

void AppScenes::registerAll(Engine& engine) { engine.registerScene(ART_TEST, buildArtTestScene); }

std::string AppScenes::startScene(const Options& /*options*/, const Engine& engine) {
    return engine.hasScene(HOME) ? HOME : ART_TEST;
}

}  // namespace gr
