/*
 * Forwards the static scene calls to the current engine and lists a scene's root objects.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"

namespace gr {

Event<const std::string&, LoadSceneMode> SceneManager::sceneLoaded;

const char* to_string(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "Single" : "Additive"; }

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    Engine::current().registerScene(name, std::move(builder));
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { Engine::current().loadScene(name, mode); }

Scene& SceneManager::GetActiveScene() { return Engine::current().activeScene(); }

// Filters the engine's whole object list, since the scene keeps none of its own. Each call, and so
// each rootCount(), costs a full pass over the objects of all scenes.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (GameObject* go : engine_->allObjects()) {
        if (go->scene() == this && go->transform().parent() == nullptr) roots.push_back(go);
    }
    return roots;
}

}  // namespace gr
