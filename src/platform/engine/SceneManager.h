#pragma once
// Scene loading by name over the current engine. Each scene has a builder,
// registered once under its name, that creates its objects.
#include <string>

#include "foundation/Event.h"
#include "platform/engine/Scene.h"

namespace gr {

class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    // Replaces every open scene except persistent objects (Single) or adds
    // to them (Additive). The load happens at the end of the current frame,
    // or at the start of the next one when called between frames. An
    // unregistered name is an ArgumentError.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene& GetActiveScene();
    static const std::string& activeSceneName() { return GetActiveScene().name(); }

    // Raised after a scene's builder has run (its objects have had Awake and
    // OnEnable, not yet Start), with the scene's name and the load mode.
    static Event<const std::string&, LoadSceneMode> sceneLoaded;
};

}  // namespace gr
