#pragma once
// A pool of reusable scene objects, handed out by one of their components.
// Renting activates an idle object (or makes a new one); returning
// deactivates it and keeps it for the next rent. The pool keeps no upper
// limit. An object destroyed elsewhere (say, with its scene) simply drops
// out of the pool.
//
// By default new objects are copies of a template; a deriving pool can
// override CreateInstance, OnBeforeRent and OnBeforeReturn.
#include <algorithm>
#include <deque>
#include <string>
#include <type_traits>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace gr {

template <typename T>
requires std::is_base_of_v<Component, T>
class ObjectPool {
public:
    // Copies of `tpl` (its root must carry a T), made under `parent` if given.
    explicit ObjectPool(const ObjectTemplate* tpl = nullptr, Transform* parent = nullptr)
        : template_(tpl), parent_(parent) {}
    virtual ~ObjectPool() { stopPreload(); }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An idle item, or a new one when none is idle; its object is active.
    T* Rent() {
        T* item = nullptr;
        while (!idle_.empty() && item == nullptr) {
            item = idle_.front().get();
            idle_.pop_front();
        }
        if (item == nullptr) item = CreateInstance();
        OnBeforeRent(item);
        return item;
    }

    // Deactivates the item and keeps it. A null or destroyed item, or one
    // that is already back in the pool, is ignored (it must never be handed
    // out twice).
    void Return(T* item) {
        if (item == nullptr || item->destroyPending()) return;
        if (std::any_of(idle_.begin(), idle_.end(), [item](const Ref<T>& r) { return r.get() == item; })) return;
        OnBeforeReturn(item);
        idle_.emplace_back(item);
    }

    // Makes new items until `count` are idle, at most `perFrame` each frame,
    // starting now. A new call replaces a preload still running.
    void Preload(int count, int perFrame = 1) {
        stopPreload();
        if (count <= 0) return;
        preload_ = Engine::current().startRoutine(preloadRoutine(count, std::max(1, perFrame)), "ObjectPool.Preload");
    }
    bool isPreloading() const {
        const Engine* engine = Engine::currentOrNull();
        return engine != nullptr && preload_ && engine->isRoutineRunning(preload_);
    }

    // Idle items still alive.
    int Count() const {
        return static_cast<int>(std::count_if(idle_.begin(), idle_.end(), [](const Ref<T>& r) { return bool(r); }));
    }
    // Destroys the idle items (at the end of the frame).
    void Clear() {
        for (Ref<T>& r : idle_) {
            if (T* item = r.get()) Object::Destroy(item->gameObject());
        }
        idle_.clear();
    }

protected:
    virtual T* CreateInstance() {
        if (template_ == nullptr) throw InvalidOperationError("this pool has no template to make items from");
        GameObject* copy = parent_ ? Instantiate(*template_, parent_.get()) : Instantiate(*template_);
        T* item = copy->GetComponent<T>();
        if (item == nullptr) {
            Object::Destroy(copy);
            throw InvalidOperationError("template \"" + template_->name() + "\" has no component of the pooled type");
        }
        return item;
    }
    virtual void OnBeforeRent(T* item) { item->gameObject().SetActive(true); }
    virtual void OnBeforeReturn(T* item) { item->gameObject().SetActive(false); }

private:
    Routine preloadRoutine(int count, int perFrame) {
        while (Count() < count) {
            for (int i = 0; i < perFrame && Count() < count; ++i) Return(CreateInstance());
            if (Count() < count) co_await NextFrame();
        }
    }
    void stopPreload() {
        if (Engine* engine = Engine::currentOrNull(); engine != nullptr && preload_) engine->stopRoutine(preload_);
        preload_ = {};
    }

    const ObjectTemplate* template_;
    Ref<Transform> parent_;
    std::deque<Ref<T>> idle_;
    RoutineHandle preload_;
};

}  // namespace gr
