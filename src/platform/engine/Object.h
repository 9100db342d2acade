#pragma once
// Base of everything the engine owns and can destroy: scene objects and their
// components. An object carries an instance id and a lifeline that weak
// references (Ref<T>) read, so "does it still exist" is one pointer check.
#include <cstdint>

namespace gr {

class GameObject;
class Component;

namespace detail {
// Shared between an object and the weak references to it. The object clears
// `object` when it is destroyed; the last of the two to go frees the lifeline.
struct Lifeline {
    const void* object = nullptr;
    std::uint32_t refs = 0;
};
}  // namespace detail

class Object {
public:
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Destroys the object at the end of the current frame (or of the next
    // frame when no frame is running). Destroying a scene object destroys its
    // children and components; destroying a component removes it from its
    // object. A null pointer or an object already destroyed is ignored.
    static void Destroy(Object* obj);
    static void Destroy(Object& obj) { Destroy(&obj); }
    // Destroys the object now, running its disable and destruction hooks.
    // Meant for teardown, tests and scene loading, not for gameplay code: the
    // caller must not be running inside a hook of the object being destroyed.
    static void DestroyImmediate(Object* obj);

    std::uint64_t instanceId() const { return instanceId_; }
    // True once Destroy has been called; the object still exists until the
    // end of the frame.
    bool destroyPending() const { return destroyPending_; }

    // The lifeline weak references share; created on first use.
    detail::Lifeline* lifeline() const;

protected:
    Object();
    // A copy is a new object: it gets its own id and no weak references.
    Object(const Object& /*other*/) : Object() {}

private:
    friend class Engine;
    // Makes every weak reference read as absent; the memory goes later.
    void severLifeline();

    mutable detail::Lifeline* lifeline_ = nullptr;
    std::uint64_t instanceId_;
    bool destroyPending_ = false;
};

}  // namespace gr
