#pragma once
// A loaded scene: a name and the objects built into it.
#include <functional>
#include <string>
#include <vector>

namespace gr {

class Engine;
class GameObject;

enum class LoadSceneMode {
    Single,    // replaces every open scene (persistent objects survive)
    Additive,  // adds to the open scenes
};

const char* to_string(LoadSceneMode mode);

class Scene {
public:
    Scene(Engine& engine, std::string name, int handle) : engine_(&engine), name_(std::move(name)), handle_(handle) {}

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    // The scene's objects without a parent, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

private:
    friend class Engine;
    Engine* engine_;
    std::string name_;
    int handle_;
    bool loaded_ = true;
};

// Fills a freshly created scene with its objects.
using SceneBuilder = std::function<void(Scene&)>;

}  // namespace gr
