#pragma once
// A scene object: a name, a layer (0-31), an active flag, one transform and
// a list of components. Objects live in a scene (owned by the engine) or in
// an object template (owned by the template, never receiving hooks).
//
// Create one with GameObject::Create; it is active at once and joins the
// scene that is being built, or the active scene. Components are added with
// AddComponent<T>(): on an active object the new component's Awake and
// OnEnable run before AddComponent returns.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace gr {

class Scene;
class ObjectTemplate;

class GameObject final : public Object {
public:
    // A new, active, empty object in the current scene.
    static GameObject* Create(std::string name = "New Game Object");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    int layer() const { return layer_; }
    // Layers run from 0 to 31; others are an ArgumentOutOfRangeError.
    void setLayer(int value);
    const std::string& tag() const { return tag_; }
    void setTag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(const std::string& value) const { return tag_ == value; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active (never for template objects).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable of the components of
    // this object and of its children that become active; deactivating runs
    // OnDisable and stops the routines of their behaviours.
    void SetActive(bool value);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    // The scene the object belongs to; null for template objects.
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return template_ != nullptr; }
    ObjectTemplate* owningTemplate() const { return template_; }

    // A new object parented to this one (local placement at the origin); in
    // a template when this object is in one.
    GameObject& CreateChild(std::string name);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attachComponent(std::move(component), componentTypeOf<T>());
        return raw;
    }
    // Adds a component created by a type's factory (templates use this).
    Component* AddComponent(const ComponentType& type);

    // First component of type T on this object (including ones derived from
    // T), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (T* t = componentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        collect(out);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless
    // `includeInactive`.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchyOrTemplate()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then up the parents.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
            const GameObject& go = t->gameObject();
            if (!includeInactive && !go.activeInHierarchyOrTemplate()) continue;
            if (T* c = go.GetComponent<T>()) return c;
        }
        return nullptr;
    }

    // Every component, the transform first, in the order they were added.
    std::vector<Component*> components() const;
    int componentCount() const { return static_cast<int>(components_.size()); }
    // The component at `index` (0 is the transform), without copying the list.
    Component* componentAt(int index) const { return components_[static_cast<std::size_t>(index)].get(); }

    // Calls `fn(Behaviour&)` for each live behaviour (active and enabled),
    // e.g. to send contact or visibility hooks. Safe if a hook changes the
    // component list.
    template <typename F>
    void forEachLiveBehaviour(F&& fn) {
        const Ref<GameObject> self(this);
        for (Behaviour* b : liveBehaviours()) {
            if (!self) return;
            if (b->isActiveAndEnabled()) fn(*b);
        }
    }
    // Calls `fn(Behaviour&)` for every behaviour of the object whose type
    // overrides one of `hooks` (HookFlags) and that is not destroyed, enabled
    // or not (contact hooks reach disabled behaviours too), without
    // allocating. Behaviours added meanwhile wait for the next walk; the walk
    // stops if the object is destroyed.
    template <typename F>
    void forEachBehaviourWith(std::uint32_t hooks, F&& fn) {
        if ((componentHooks_ & hooks) == 0) return;
        Ref<GameObject> self;  // taken before the first call, which may destroy the object
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Only behaviour types have hook flags.
            if ((c->type_->hooks & hooks) == 0 || c->destroyed_ || !c->awake_) continue;
            if (!self) self.reset(this);
            fn(static_cast<Behaviour&>(*c));
            if (!self) return;
        }
    }

private:
    friend class Engine;
    friend class ObjectTemplate;
    friend class Transform;
    friend class Component;
    friend struct CloneOps;

    GameObject(std::string name, ObjectTemplate* owner);

    Component* attachComponent(std::unique_ptr<Component> component, const ComponentType& type);
    void parentChanged();
    bool activeInHierarchyOrTemplate() const { return activeInHierarchy_ || template_ != nullptr; }
    std::vector<Behaviour*> liveBehaviours() const;

    template <typename T>
    void collect(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (T* t = componentAs<T>(c.get())) out.push_back(t);
        }
    }
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchyOrTemplate()) return;
        collect(out);
        for (Transform* child : transform_->children()) child->gameObject().collectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    ObjectTemplate* template_ = nullptr;
    std::int64_t registryIndex_ = -1;
    // HookFlags of every component type ever added (a removed component's
    // bits may stay): lets hook walks skip objects with nothing to call.
    std::uint32_t componentHooks_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace gr
