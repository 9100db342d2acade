#pragma once
// Bases for scene components of which the game wants one live instance,
// reachable through a static `Instance()`. `T` is the deriving class itself:
//
//     class SoundManager : public PersistentSingleton<SoundManager> {
//     protected:
//         void Awake() override {
//             PersistentSingleton::Awake();  // the base first
//             ...
//         }
//     };
//
// The stored instance is a weak reference: once the engine destroys that
// object it reads as absent, and the next Instance() finds or makes another.
//
// - Singleton<T>: the latest created instance is the one stored.
// - PersistentSingleton<T>: the first instance wins for the whole run and
//   survives scene loads; a later copy destroys its own object (at the end
//   of the frame, so the deriving class's own Awake still runs once).
// - PersistentHumbleSingleton<T>: the newest instance survives; older
//   copies are destroyed.
// - SceneSingleton<T>: scene-scoped; Instance() only returns what its Awake
//   stored; a second copy logs a warning and destroys its own object.
// - SceneLookupSingleton<T>: scene-scoped; Instance() looks the component up
//   when nothing is stored and may find nothing; it never creates one.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

namespace gr {

namespace detail {
// The stored instance, else the first active T in the loaded scenes, else a
// T on a new object with no name of its own.
template <typename T>
T* findOrCreateInstance(Ref<T>& stored) {
    if (T* t = stored.get()) return t;
    if (T* found = FindObjectOfType<T>()) {
        stored = found;
        return found;
    }
    T* made = GameObject::Create()->template AddComponent<T>();  // runs its Awake at once
    if (!stored) stored = made;
    return stored.get();
}
}  // namespace detail

template <typename T>
class Singleton : public Behaviour {
public:
    static T* Instance() { return detail::findOrCreateInstance(_instance); }

protected:
    void Awake() override { _instance = static_cast<T*>(this); }

    static inline Ref<T> _instance;
};

template <typename T>
class PersistentSingleton : public Behaviour {
public:
    static T* Instance() { return detail::findOrCreateInstance(_instance); }

protected:
    void Awake() override {
        if (!_instance) {
            _instance = static_cast<T*>(this);
            DontDestroyOnLoad(gameObject());
            _enabled = true;
        } else if (_instance.get() != this) {
            Object::Destroy(gameObject());
        }
    }

    static inline Ref<T> _instance;
    // True on the object that became the instance.
    bool _enabled = false;
};

template <typename T>
class PersistentHumbleSingleton : public Behaviour {
public:
    static T* Instance() { return detail::findOrCreateInstance(_instance); }

    // Game time when this object ran its Awake.
    float InitializationTime = 0;

protected:
    void Awake() override {
        InitializationTime = Time::time();
        DontDestroyOnLoad(gameObject());
        for (T* other : FindObjectsOfType<T>()) {
            if (other != this && other->InitializationTime < InitializationTime) Object::Destroy(other->gameObject());
        }
        if (!_instance) _instance = static_cast<T*>(this);
    }

    static inline Ref<T> _instance;
};

template <typename T>
class SceneSingleton : public Behaviour {
public:
    // The stored instance, or null.
    static T* Instance() { return _instance.get(); }

protected:
    void Awake() override {
        if (!_instance) {
            _instance = static_cast<T*>(this);
        } else if (_instance.get() != this) {
            Log::Warning("a second " + type().name + " on \"" + name() + "\" was destroyed: one already exists");
            Object::Destroy(gameObject());
        }
    }

    static inline Ref<T> _instance;
};

template <typename T>
class SceneLookupSingleton : public Behaviour {
public:
    // The stored instance; when none is stored, the first active T in the
    // loaded scenes (stored for next time), or null.
    static T* Instance() {
        if (!_instance) _instance = FindObjectOfType<T>();
        return _instance.get();
    }

protected:
    static inline Ref<T> _instance;
};

}  // namespace gr
