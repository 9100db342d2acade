#pragma once
// Components sit on a scene object and give it behaviour. `Component` has
// the lifecycle hooks every component can use (creation, enable, disable,
// destruction); `Behaviour` adds the enabled flag and the per-frame, physics,
// visibility and pause hooks. The engine calls the hooks in this order for a
// new object: Awake, OnEnable, then on its first active frame Start; then per
// fixed step FixedUpdate, per frame Update and LateUpdate; OnDisable and
// OnDestroy at the end. Inactive objects get no hooks.
#include <cstdint>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace gr {

class Transform;
class Collision2D;
class Collider2D;
struct ComponentType;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // The name of the object the component sits on.
    const std::string& name() const;
    // The registered type of the component (its name, fields and factory).
    const ComponentType& type() const { return *type_; }

    // True while the component's OnEnable has run and its OnDisable has not.
    bool isActiveAndEnabled() const { return live_; }

    // The same look-ups as on the component's object (GameObject.h).
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Lifecycle hooks. A deriving class that overrides one of a base that has
    // its own calls the base first.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;
    // Copies (used to clone types that registered no fields) start detached.
    Component(const Component& other) : Object(other) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Behaviour;
    friend class ObjectTemplate;
    friend struct CloneOps;

    // Whether the component itself is switched on; always true for plain
    // components, the `enabled` flag for behaviours.
    virtual bool enabledSelf() const { return true; }

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool awake_ = false;
    bool live_ = false;
    bool destroyed_ = false;
};

// Frame hooks a behaviour type overrides, found when the type is first added
// so the frame loop only visits behaviours that have something to do.
enum HookFlags : std::uint32_t {
    HOOK_FIXED_UPDATE = 1u << 0,
    HOOK_UPDATE = 1u << 1,
    HOOK_LATE_UPDATE = 1u << 2,
    // Any of the contact and trigger hooks (the physics layer only walks
    // behaviours that have one).
    HOOK_CONTACTS = 1u << 3,
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    // Switching a behaviour off runs OnDisable (when it was live) and stops
    // its frame hooks; its routines keep running, as they do in the engine
    // the game was designed against. Switching it on runs OnEnable.
    void setEnabled(bool value);

    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Contact and trigger hooks, called by the physics layer.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    // Time-sliced routines owned by this behaviour. A routine starts at once
    // and runs to its first wait; it dies when the behaviour is destroyed or
    // its object is deactivated. Starting one on an inactive object logs a
    // warning and returns an empty handle.
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(const std::string& name, Routine routine);
    void StopCoroutine(RoutineHandle handle);
    // Stops every routine of this behaviour started under the name.
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    friend class Engine;
    friend struct CloneOps;
    bool enabledSelf() const override { return enabled_; }

    bool enabled_ = true;
    bool started_ = false;
    std::int32_t listIndex_[3] = {-1, -1, -1};
    std::int32_t startIndex_ = -1;
};

}  // namespace gr
