#pragma once
// Copies an object tree (a template's, or a live object's) into the current
// scene with every component and its serialisable fields. References inside
// the tree are remapped to the copies; references outside it are kept. The
// copy's Awake and OnEnable hooks run before Instantiate returns (when the
// copy is active); Start runs on its first frame.
//
// Component types registered with GR_COMPONENT are copied field by field
// (every registered field, the enabled flag of behaviours); other types are
// copied with their copy constructor. A type that allows neither is an
// InvalidOperationError.
#include <type_traits>

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "platform/engine/GameObject.h"

namespace gr {

class ObjectTemplate;

// A copy at the original's own local placement, as a root.
GameObject* Instantiate(const GameObject& original);
// A copy under `parent`, keeping the original's local placement.
GameObject* Instantiate(const GameObject& original, Transform* parent);
// A copy at a world position and rotation (degrees about z or a
// quaternion), optionally under `parent`.
GameObject* Instantiate(const GameObject& original, Vector3 position, float eulerZ, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, const Quaternion& rotation,
                        Transform* parent = nullptr);

GameObject* Instantiate(const ObjectTemplate& original);
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent);
GameObject* Instantiate(const ObjectTemplate& original, Vector3 position, float eulerZ, Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& original, Vector3 position, const Quaternion& rotation,
                        Transform* parent = nullptr);

namespace detail {
struct Placement {
    bool world = false;
    Vector3 position;
    float eulerZ = 0;
    Transform* parent = nullptr;
};
// Copies the tree and returns the copy of `pick` (a component or object of it).
Object* instantiateTree(const GameObject& original, const Placement& placement, const Object* pick);
}  // namespace detail

// Copies the component's whole object and returns the matching component
// of the copy.
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Vector3 position, float eulerZ,
                                                        Transform* parent = nullptr) {
    return dynamic_cast<T*>(
        detail::instantiateTree(original.gameObject(), {true, position, eulerZ, parent}, &original));
}
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Transform* parent = nullptr) {
    return dynamic_cast<T*>(detail::instantiateTree(original.gameObject(), {false, {}, 0, parent}, &original));
}

}  // namespace gr
