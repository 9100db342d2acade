#pragma once
// The engine: owns the scenes, their objects, the systems and the routines,
// and runs frames. There is one current engine at a time; creating it makes
// it current and destroying it tears everything down (tests make one each).
//
// One frame (`tick`):
//   1. pending scene loads requested between frames;
//   2. clocks advance (frame count, unscaled, game and real time);
//   3. systems' frameStart (input);
//   4. Start of behaviours on their first active frame;
//   5. fixed steps from the accumulator, each: FixedUpdate hooks, systems'
//      fixedStep (physics, contacts), routines waiting for the fixed step;
//   6. Update hooks;  7. routines;  8. systems' animate (tweens);
//   9. LateUpdate hooks;  10. systems' render;
//  11. end-of-frame destruction;  12. scene loads requested during the frame.
// A hook that throws is logged with the object and hook and the frame goes on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Clock.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Scene.h"

namespace gr {

class Engine {
public:
    // Uses a virtual clock of 1/60 s per frame unless given another clock.
    explicit Engine(std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; an InvalidOperationError when there is none.
    static Engine& current();
    static Engine* currentOrNull() { return current_; }

    // Runs one frame of the clock's next frame time, or of the given
    // unscaled seconds.
    void tick();
    void tick(double unscaledDeltaTime);
    bool inFrame() const { return inFrame_; }
    Clock& clock() const { return *clock_; }

    // Systems, called in the order added; they live until the engine goes
    // (after every object is destroyed).
    template <typename S, typename... Args>
    S& addSystem(Args&&... args) {
        static_assert(std::is_base_of_v<EngineSystem, S>);
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    // The first system that is an S, or null. Systems are never taken away
    // while the engine runs, so a system once found is remembered per type.
    template <typename S>
    S* findSystem() const {
        if constexpr (std::is_base_of_v<EngineSystem, S>) {
            const std::size_t number = detail::askedTypeNumber<S>();
            if (number < foundSystems_.size() && foundSystems_[number] != nullptr) {
                return static_cast<S*>(foundSystems_[number]);
            }
            for (const auto& s : systems_) {
                if (auto* found = dynamic_cast<S*>(s.get())) {
                    if (number >= foundSystems_.size()) foundSystems_.resize(number + 1, nullptr);
                    foundSystems_[number] = found;
                    return found;
                }
            }
            return nullptr;
        } else {
            for (const auto& s : systems_) {
                if (auto* found = dynamic_cast<S*>(s.get())) return found;
            }
            return nullptr;
        }
    }
    template <typename S>
    S& getOrAddSystem() {
        if (S* s = findSystem<S>()) return *s;
        return addSystem<S>();
    }

    // Scenes. A load requested during a frame happens at the end of that
    // frame, after its destructions; one requested between frames happens at
    // the start of the next frame, or at once with processPendingLoads().
    // Loading a name that was never registered is an ArgumentError.
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return builders_.count(name) != 0; }
    void loadScene(const std::string& name, LoadSceneMode mode);
    void processPendingLoads();
    Scene& activeScene() const { return *activeScene_; }
    std::vector<Scene*> loadedScenes() const;
    // The scene persistent objects move to; created on first use.
    Scene& persistentScene();
    void dontDestroyOnLoad(GameObject& object);

    // Every live object, in creation order (inactive ones too).
    std::vector<GameObject*> allObjects() const;
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (!go || go->destroyed_ || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (!go || go->destroyed_ || (!includeInactive && !go->activeInHierarchy())) continue;
            go->collect(out);
        }
        return out;
    }

    // Sends OnApplicationPause to every live behaviour.
    void applicationPause(bool paused);

    // Routines that belong to no behaviour (pools, engine services): they run
    // until they end, are stopped, or the engine goes.
    RoutineHandle startRoutine(Routine routine, std::string name = {});
    void stopRoutine(RoutineHandle handle);
    bool isRoutineRunning(RoutineHandle handle) const { return routines_.isRunning(handle); }
    RoutineScheduler& routines() { return routines_; }

    // Objects waiting for the end-of-frame destruction.
    std::size_t pendingDestroyCount() const { return pendingDestroy_.size(); }
    // A scene load was asked for and happens at the start of the next frame.
    bool hasPendingLoads() const { return !pendingLoads_.empty(); }

private:
    friend class Object;
    friend class GameObject;
    friend class Behaviour;
    friend class Scene;
    friend struct CloneOps;

    // Objects and components.
    GameObject& createObject(std::string name, Scene* scene, bool activate);
    Scene& sceneForNewObjects() const { return loadingScene_ != nullptr ? *loadingScene_ : *activeScene_; }
    void refreshActive(GameObject& object);
    void refreshComponent(Component& component);
    void schedule(Behaviour& behaviour);
    void unschedule(Behaviour& behaviour);
    void addToFrameLists(Behaviour& behaviour);
    void queueDestroy(Object& object);
    void destroyNow(Object& object);
    void destroyTree(GameObject& root);
    void destroyComponent(Component& component);
    void moveToScene(GameObject& root, Scene& scene);
    void flushDestroyQueue();
    void compactLists();

    // Frame phases.
    void runStarts();
    void runFixedSteps();
    void runList(int which);
    void doLoad(const std::string& name, LoadSceneMode mode);
    Scene& makeScene(const std::string& name);

    static Engine* current_;

    std::unique_ptr<Clock> clock_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    // findSystem's answers, by the asked type's number.
    mutable std::vector<EngineSystem*> foundSystems_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    bool objectsHaveHoles_ = false;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* loadingScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    int nextSceneHandle_ = 0;
    std::map<std::string, SceneBuilder> builders_;
    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads_;

    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> frameLists_[3];
    bool listsHaveHoles_ = false;
    std::vector<Ref<Object>> pendingDestroy_;
    RoutineScheduler routines_;
    bool inFrame_ = false;
    bool tearingDown_ = false;
};

// Conveniences over the current engine, in the game's usual spelling.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::current().findObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::current().findObjectsOfType<T>(includeInactive);
}
// Moves the object's whole hierarchy (from its root) into the persistent
// scene, so it survives scene loads.
inline void DontDestroyOnLoad(GameObject& object) { Engine::current().dontDestroyOnLoad(object); }

}  // namespace gr
