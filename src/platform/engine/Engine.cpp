/*
 * Drives frames and carries objects and components through activation, scheduling and destruction.
 * Activation runs Awake and OnEnable and queues behaviours for Start; after it they move to
 * per-hook lists that the frame walks. Removal from those lists and from the object table leaves a
 * null slot, and compaction closes the gaps only when no list is being walked. Hooks may re-enter
 * much of this, so state flags are set before a hook runs and references are checked again after
 * it.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace gr {

Engine* Engine::current_ = nullptr;

namespace {
constexpr int FIXED_LIST = 0;
constexpr int UPDATE_LIST = 1;
constexpr int LATE_LIST = 2;
// Rounding slack when comparing the fixed-step clock with game time.
constexpr double FIXED_TOLERANCE = 1e-9;

void logHookError(const Component& c, const char* hook, const char* what) {
    Log::Error(std::string(hook) + " of \"" + c.name() + "\" (" + c.type().name + ") failed: " + what);
}

// Runs a hook of a component, logging instead of propagating its failure.
template <typename F>
void guarded(const Component& c, const char* hook, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        logHookError(c, hook, e.what());
    } catch (...) {
        logHookError(c, hook, "unknown error");
    }
}

template <typename F>
void guardedSystem(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("system ") + what + " failed: " + e.what());
    }
}

void collectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) collectTree(child->gameObject(), out);
}
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(clock ? std::move(clock) : std::make_unique<VirtualClock>()) {
    if (current_ != nullptr) throw InvalidOperationError("another Engine is current; destroy it first");
    current_ = this;
    Time::state_ = Time::State{};
    activeScene_ = &makeScene("");
}

Engine::~Engine() {
    tearingDown_ = true;
    routines_.clear();
    // Destruction hooks may create objects; keep going until none is left.
    for (int round = 0; round < 8; ++round) {
        // Each round works from a snapshot of references, because destroyTree edits objects_ and
        // its hooks may destroy other roots. Whatever is left after eight rounds is freed by
        // objects_.clear().
        std::vector<Ref<GameObject>> roots;
        for (const auto& go : objects_) {
            if (go && !go->destroyed_ && go->transform().parent() == nullptr) roots.emplace_back(go.get());
        }
        if (roots.empty()) break;
        for (auto& r : roots) {
            if (GameObject* go = r.get()) destroyTree(*go);
        }
    }
    routines_.clear();
    pendingDestroy_.clear();
    objects_.clear();
    foundSystems_.clear();
    systems_.clear();
    scenes_.clear();
    Time::state_ = Time::State{};
    // Cleared last, so hooks run during teardown can still reach Engine::current().
    current_ = nullptr;
}

Engine& Engine::current() {
    if (current_ == nullptr) throw InvalidOperationError("no Engine is running");
    return *current_;
}

// ---------------------------------------------------------------- frame

void Engine::tick() { tick(clock_->nextFrameDelta()); }

void Engine::tick(double unscaledDeltaTime) {
    if (inFrame_) throw InvalidOperationError("Engine::tick called from inside a frame");
    processPendingLoads();
    inFrame_ = true;
    // NaN, infinite and negative times count as 0: the frame still runs, but unscaledTime stands
    // still.
    const double dt = std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0 ? unscaledDeltaTime : 0.0;
    clock_->frameAdvanced(dt);
    Time::State& t = Time::state_;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // Only game time is capped and scaled: with a 0.5 s frame, a 0.1 cap and a time scale of 2,
    // deltaTime is 0.2 while unscaledTime gains the full 0.5.
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    for (auto& s : systems_) guardedSystem("frameStart", [&] { s->frameStart(); });
    runStarts();
    runFixedSteps();
    runList(UPDATE_LIST);
    routines_.resumeFrameWaits();
    for (auto& s : systems_) guardedSystem("animate", [&] { s->animate(); });
    runList(LATE_LIST);
    for (auto& s : systems_) guardedSystem("render", [&] { s->render(); });
    flushDestroyQueue();
    compactLists();
    inFrame_ = false;
    processPendingLoads();
}

void Engine::runStarts() {
    // The size is read again on each pass because a Start may activate more behaviours; those are
    // queued at the end and started in this same frame.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (b == nullptr) continue;
        // Slot, index and started_ change before the hook, so disabling and re-enabling inside
        // Start leads to the frame lists rather than to a second Start.
        pendingStart_[i] = nullptr;
        b->startIndex_ = -1;
        b->started_ = true;
        const Ref<Behaviour> alive(b);
        guarded(*b, "Start", [&] { b->Start(); });
        // Start may have destroyed or disabled the behaviour. One whose Start threw still gets
        // here and receives its frame hooks.
        if (alive && b->live_) addToFrameLists(*b);
    }
    pendingStart_.clear();
}

void Engine::runFixedSteps() {
    Time::State& t = Time::state_;
    // Runs whole steps only; the remainder waits for later frames. With a 0.02 step and time at
    // 0.05, steps run at 0.02 and 0.04, and the next would need 0.06. The tolerance keeps a step
    // from slipping a frame when the two sums differ by rounding.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + FIXED_TOLERANCE) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        runList(FIXED_LIST);
        for (auto& s : systems_) guardedSystem("fixedStep", [&] { s->fixedStep(); });
        routines_.resumeFixedWaits();
        t.inFixedStep = false;
    }
}

void Engine::runList(int which) {
    std::vector<Behaviour*>& list = frameLists_[which];
    const std::size_t n = list.size();  // behaviours added now start next frame
    for (std::size_t i = 0; i < n; ++i) {
        // Read from the list each time: hooks may grow it, which can move its storage, and
        // unschedule nulls slots ahead of the loop. Compaction waits until the walk is over, so i
        // stays below the size.
        Behaviour* b = list[i];
        if (b == nullptr) continue;
        try {
            switch (which) {
                case FIXED_LIST:
                    b->FixedUpdate();
                    break;
                case UPDATE_LIST:
                    b->Update();
                    break;
                default:
                    b->LateUpdate();
                    break;
            }
        } catch (const std::exception& e) {
            logHookError(*b,
                         which == FIXED_LIST    ? "FixedUpdate"
                         : which == UPDATE_LIST ? "Update"
                                                : "LateUpdate",
                         e.what());
        }
    }
}

// Closes gaps while keeping order, then renumbers: [A, null, C] becomes [A, C] and C's index drops
// from 2 to 1. Stored indices must match positions, since unschedule and destroyTree write through
// them. Must not run while a list is being walked.
void Engine::compactLists() {
    if (listsHaveHoles_) {
        for (int k = 0; k < 3; ++k) {
            auto& list = frameLists_[k];
            std::erase(list, nullptr);
            for (std::size_t i = 0; i < list.size(); ++i) list[i]->listIndex_[k] = static_cast<std::int32_t>(i);
        }
        listsHaveHoles_ = false;
    }
    if (objectsHaveHoles_) {
        std::erase_if(objects_, [](const auto& go) { return !go; });
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->registryIndex_ = static_cast<std::int64_t>(i);
        objectsHaveHoles_ = false;
    }
}

// ---------------------------------------------------------------- lifecycle

GameObject& Engine::createObject(std::string name, Scene* scene, bool activate) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), nullptr));
    GameObject& go = *owned;
    go.scene_ = scene != nullptr ? scene : &sceneForNewObjects();
    go.registryIndex_ = static_cast<std::int64_t>(objects_.size());
    objects_.push_back(std::move(owned));
    if (activate) refreshActive(go);
    return go;
}

// Works out whether the object is effectively active and, on a change, updates its components,
// then the systems, then the children. A child with activeSelf_ set under an inactive parent stays
// inactive. An unchanged result ends the walk, as it gives the children no reason to change.
void Engine::refreshActive(GameObject& go) {
    if (go.isTemplate()) return;
    const Transform* parent = go.transform_->parent();
    const bool want =
        go.activeSelf_ && !go.destroyed_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    if (want == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = want;
    const Ref<GameObject> alive(&go);
    if (!want) routines_.stopAllOnObject(&go);
    // Hooks may add or remove components, so the loop runs over a copy made of references and
    // skips those that are gone.
    std::vector<Ref<Component>> components;
    components.reserve(go.components_.size());
    for (const auto& c : go.components_) components.emplace_back(c.get());
    for (auto& c : components) {
        if (Component* comp = c.get()) refreshComponent(*comp);
    }
    if (!alive) return;
    for (auto& s : systems_) guardedSystem("objectActiveChanged", [&] { s->objectActiveChanged(go, want); });
    if (!alive) return;
    std::vector<Ref<GameObject>> children;
    for (Transform* child : go.transform_->children()) children.emplace_back(&child->gameObject());
    for (auto& child : children) {
        if (GameObject* c = child.get(); c != nullptr && c->transform_->parent() == go.transform_) refreshActive(*c);
    }
}

// Brings one component in line with its object: Awake once, on the first activation and even if
// the component is disabled, then OnEnable or OnDisable when the live state changes.
void Engine::refreshComponent(Component& c) {
    if (c.destroyed_ || c.gameObject_ == nullptr) return;
    GameObject& go = *c.gameObject_;
    const Ref<Component> alive(&c);
    if (go.activeInHierarchy_ && !c.awake_) {
        c.awake_ = true;
        guarded(c, "Awake", [&] { c.Awake(); });
        if (!alive || c.destroyed_) return;
    }
    const bool want = go.activeInHierarchy_ && c.enabledSelf() && c.awake_;
    if (want && !c.live_) {
        // Marked live and scheduled before OnEnable, so a nested refresh from inside the hook can
        // undo both.
        c.live_ = true;
        if (auto* b = componentAs<Behaviour>(&c)) schedule(*b);
        guarded(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!want && c.live_) {
        c.live_ = false;
        if (auto* b = componentAs<Behaviour>(&c)) unschedule(*b);
        guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::schedule(Behaviour& b) {
    if (!b.started_) {
        if (b.startIndex_ < 0) {
            b.startIndex_ = static_cast<std::int32_t>(pendingStart_.size());
            pendingStart_.push_back(&b);
        }
    } else {
        addToFrameLists(b);
    }
}

void Engine::addToFrameLists(Behaviour& b) {
    const std::uint32_t hooks = b.type_ != nullptr ? b.type_->hooks : 0u;
    for (int k = 0; k < 3; ++k) {
        // A hooks value of binary 110 puts the behaviour in lists 1 and 2, Update and LateUpdate.
        // A non-negative index means it is already listed, which prevents a second call per frame.
        if ((hooks & (1u << k)) != 0 && b.listIndex_[k] < 0) {
            b.listIndex_[k] = static_cast<std::int32_t>(frameLists_[k].size());
            frameLists_[k].push_back(&b);
        }
    }
}

// Nulls the slots instead of erasing them, so a hook can get here while a list is being walked and
// other behaviours' indices stay right. A second call finds only -1 and does nothing.
void Engine::unschedule(Behaviour& b) {
    if (b.startIndex_ >= 0) {
        pendingStart_[static_cast<std::size_t>(b.startIndex_)] = nullptr;
        b.startIndex_ = -1;
    }
    for (int k = 0; k < 3; ++k) {
        if (b.listIndex_[k] >= 0) {
            frameLists_[k][static_cast<std::size_t>(b.listIndex_[k])] = nullptr;
            b.listIndex_[k] = -1;
            listsHaveHoles_ = true;
        }
    }
}

void Engine::queueDestroy(Object& obj) {
    if (auto* go = dynamic_cast<GameObject*>(&obj); go != nullptr && go->isTemplate()) {
        Log::Warning("\"" + go->name() + "\" belongs to a template and cannot be destroyed on its own");
        return;
    }
    pendingDestroy_.emplace_back(&obj);
}

void Engine::flushDestroyQueue() {
    // Destructions queued by OnDisable or OnDestroy hooks land at the end and are handled in the
    // same pass.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        if (Object* o = pendingDestroy_[i].get()) destroyNow(*o);
    }
    pendingDestroy_.clear();
}

void Engine::destroyNow(Object& obj) {
    if (auto* go = dynamic_cast<GameObject*>(&obj)) {
        if (go->isTemplate()) return;
        destroyTree(*go);
    } else if (auto* c = dynamic_cast<Component*>(&obj)) {
        if (c->gameObject_ != nullptr && c->gameObject_->isTemplate()) return;
        if (dynamic_cast<Transform*>(c) != nullptr) {
            Log::Error("the transform of \"" + c->name() + "\" cannot be destroyed; destroy the object instead");
            return;
        }
        destroyComponent(*c);
    }
}

// Destroys an object and its descendants in separate passes over the whole tree: disable,
// OnDestroy, systems, lifelines, then memory. No member is freed until the hooks of all members
// have run.
void Engine::destroyTree(GameObject& root) {
    if (root.destroyed_) return;
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    // Marking the full tree first makes a nested destroy of any member return at once and keeps
    // refreshActive from activating it again.
    for (GameObject* go : tree) go->destroyed_ = true;

    // Disable everything first, then run the destruction hooks.
    for (GameObject* go : tree) {
        routines_.stopAllOnObject(go);
        go->activeInHierarchy_ = false;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (!c.live_) continue;
            c.live_ = false;
            if (auto* b = componentAs<Behaviour>(&c)) unschedule(*b);
            guarded(c, "OnDisable", [&] { c.OnDisable(); });
        }
    }
    for (GameObject* go : tree) {
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            c.destroyed_ = true;
            if (auto* b = componentAs<Behaviour>(&c)) {
                routines_.stopAllOf(b);
                unschedule(*b);
            }
            if (c.awake_) guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    // Objects parented into the tree by those hooks go with it.
    for (GameObject* go : tree) {
        std::vector<Ref<GameObject>> late;
        for (Transform* child : go->transform_->children()) {
            if (!child->gameObject().destroyed_) late.emplace_back(&child->gameObject());
        }
        for (auto& l : late) {
            if (GameObject* g = l.get()) destroyTree(*g);
        }
    }
    for (GameObject* go : tree) {
        for (auto& s : systems_) guardedSystem("objectDestroyed", [&] { s->objectDestroyed(*go); });
    }
    for (GameObject* go : tree) {
        for (auto& c : go->components_) c->severLifeline();
        go->severLifeline();
    }
    for (GameObject* go : tree) {
        Transform* parent = go->transform_->parent();
        // A parent that survives would otherwise still list a freed child; links inside the tree
        // end with it.
        if (parent != nullptr && !parent->gameObject().destroyed_) go->transform_->attachTo(nullptr);
    }
    for (GameObject* go : tree) {
        // The index is read only now, because a nested destruction outside a frame may have
        // compacted and renumbered objects_. Resetting the slot rather than erasing it keeps the
        // other objects' indices valid.
        objects_[static_cast<std::size_t>(go->registryIndex_)].reset();
        objectsHaveHoles_ = true;
    }
    if (!inFrame_) compactLists();
}

void Engine::destroyComponent(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    if (c.live_) {
        c.live_ = false;
        if (auto* b = componentAs<Behaviour>(&c)) unschedule(*b);
        guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (auto* b = componentAs<Behaviour>(&c)) {
        routines_.stopAllOf(b);
        unschedule(*b);
    }
    if (c.awake_) guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    for (auto& s : systems_) guardedSystem("componentDestroyed", [&] { s->componentDestroyed(c); });
    c.severLifeline();
    GameObject& go = *c.gameObject_;
    auto it = std::find_if(go.components_.begin(), go.components_.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) go.components_.erase(it);
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& go : objects_) {
        if (go && !go->destroyed_) out.push_back(go.get());
    }
    return out;
}

void Engine::applicationPause(bool paused) {
    for (GameObject* go : allObjects()) {
        if (!go->activeInHierarchy()) continue;
        go->forEachLiveBehaviour(
            [&](Behaviour& b) { guarded(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); }); });
    }
}

RoutineHandle Engine::startRoutine(Routine routine, std::string name) {
    return routines_.start(nullptr, std::move(name), std::move(routine));
}

void Engine::stopRoutine(RoutineHandle handle) { routines_.stop(handle, nullptr); }

// ---------------------------------------------------------------- scenes

Scene& Engine::makeScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(*this, name, ++nextSceneHandle_));
    return *scenes_.back();
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    if (!builder) throw ArgumentNullError("scene \"" + name + "\" needs a builder", "builder");
    builders_[name] = std::move(builder);
}

void Engine::loadScene(const std::string& name, LoadSceneMode mode) {
    if (!hasScene(name)) throw ArgumentError("no scene named \"" + name + "\" is registered", "name");
    pendingLoads_.emplace_back(name, mode);
}

void Engine::processPendingLoads() {
    while (!pendingLoads_.empty()) {
        // Copied and removed before loading: a builder may request further loads, which can move
        // the vector's storage and are then handled by this loop.
        auto [name, mode] = pendingLoads_.front();
        pendingLoads_.erase(pendingLoads_.begin());
        doLoad(name, mode);
    }
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) {
        if (s->loaded_) out.push_back(s.get());
    }
    return out;
}

Scene& Engine::persistentScene() {
    if (persistentScene_ == nullptr) persistentScene_ = &makeScene("DontDestroyOnLoad");
    return *persistentScene_;
}

void Engine::moveToScene(GameObject& root, Scene& scene) {
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    for (GameObject* go : tree) go->scene_ = &scene;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    if (object.isTemplate()) return;
    // Single loads choose what to destroy by root objects, so the whole tree moves; moving a child
    // alone would leave it to die with its root.
    moveToScene(object.transform().root().gameObject(), persistentScene());
}

// Single mode destroys the roots outside the persistent scene and marks the other scenes unloaded;
// otherwise the new scene is added beside them and the active scene stays.
void Engine::doLoad(const std::string& name, LoadSceneMode mode) {
    const auto builder = builders_.find(name);
    if (builder == builders_.end()) return;
    if (mode == LoadSceneMode::Single) {
        std::vector<Ref<GameObject>> doomed;
        for (const auto& go : objects_) {
            if (go && !go->destroyed_ && go->scene_ != persistentScene_ && go->transform().parent() == nullptr) {
                doomed.emplace_back(go.get());
            }
        }
        for (auto& r : doomed) {
            if (GameObject* go = r.get()) destroyTree(*go);
        }
        // Unloaded scenes stay in scenes_, so pointers to them remain valid until the engine goes.
        for (const auto& s : scenes_) {
            if (s.get() != persistentScene_) s->loaded_ = false;
        }
        Time::state_.levelLoadTime = Time::state_.time;
    }
    Scene& scene = makeScene(name);
    if (mode == LoadSceneMode::Single) activeScene_ = &scene;
    // Objects created by the builder without naming a scene go here, even when another scene is
    // still the active one.
    loadingScene_ = &scene;
    // A builder that throws a standard exception leaves the scene with what it had built so far,
    // and sceneLoaded is still raised.
    try {
        builder->second(scene);
    } catch (const std::exception& e) {
        Log::Error("building scene \"" + name + "\" failed: " + e.what());
    }
    loadingScene_ = nullptr;
    try {
        SceneManager::sceneLoaded.invoke(name, mode);
    } catch (const std::exception& e) {
        Log::Error("a sceneLoaded handler for \"" + name + "\" failed: " + e.what());
    }
    if (!inFrame_) compactLists();
}

}  // namespace gr
