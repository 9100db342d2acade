#pragma once
// Placement of a scene object: local position, rotation about z (degrees,
// counter-clockwise) and scale relative to its parent, and the world values
// derived from them. Every scene object has exactly one transform; the
// parent/children links of transforms form the scene hierarchy.
//
// World values are cached and recomputed on read after a change. Every
// change of the world placement (own or of an ancestor) bumps `version()`
// and sets `hasChanged()`, so the physics layer can move bodies that follow
// a transform moved by game code.
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"

namespace gr {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Local placement, relative to the parent (to the world for a root).
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 value);
    // Local rotation about z in degrees, read back in [0, 360).
    float localEulerZ() const;
    void setLocalEulerZ(float degrees);
    Vector3 localEulerAngles() const { return {0.0f, 0.0f, localEulerZ()}; }
    void setLocalEulerAngles(Vector3 degrees) { setLocalEulerZ(degrees.z); }
    Quaternion localRotation() const { return Quaternion::fromZ(localEulerZ_); }
    // Only the rotation about z is kept.
    void setLocalRotation(const Quaternion& q) { setLocalEulerZ(q.zDegrees()); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 value);

    // World placement.
    Vector3 position() const;
    void setPosition(Vector3 value);
    // World rotation about z in degrees, read back in [0, 360).
    float eulerZ() const;
    void setEulerZ(float degrees);
    Vector3 eulerAngles() const { return {0.0f, 0.0f, eulerZ()}; }
    void setEulerAngles(Vector3 degrees) { setEulerZ(degrees.z); }
    Quaternion rotation() const { return Quaternion::fromZ(world().eulerZ); }
    void setRotation(const Quaternion& q) { setEulerZ(q.zDegrees()); }
    void SetPositionAndRotation(Vector3 position, float eulerZ);
    // The same, and works the world pose out at once, while the transform
    // is at hand: for the physics step writing every moving body's pose,
    // which is read again straight after (colliders, drawing).
    void SetPoseAndCache(Vector3 position, float eulerZ);
    // Product of the local scales up the hierarchy (exact without rotated,
    // non-uniformly scaled parents).
    Vector3 lossyScale() const;

    // The object's local +y and +x axes in world space, unit length.
    Vector3 up() const;
    Vector3 right() const;

    // Moves by a world-space offset.
    void Translate(Vector3 offset) { setPosition(position() + offset); }
    // Turns about z by the given degrees.
    void Rotate(float degrees) { setLocalEulerZ(localEulerZ_ + degrees); }

    // Local point to world point, with position, rotation and scale.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Local direction to world direction: rotation only.
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 InverseTransformDirection(Vector3 world) const;
    // Local vector to world vector: rotation and scale, no position.
    Vector3 TransformVector(Vector3 local) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with `worldPositionStays` the world position, rotation and
    // scale are kept, otherwise the local values are. A null parent makes it
    // a root. Parenting to itself or to one of its descendants is an
    // ArgumentError.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;
    // Descendant by a slash-separated path of names ("Body/FrontWheel");
    // null when there is none. An empty path is this transform.
    Transform* Find(std::string_view path) const;

    // Change tracking.
    std::uint64_t version() const { return version_; }
    bool hasChanged() const { return hasChanged_; }
    void setHasChanged(bool value) { hasChanged_ = value; }
    // Bumped by every change of any transform's parent, anywhere: a look-up
    // up the parents may be remembered while it stays the same.
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class ObjectTemplate;
    friend struct CloneOps;

    struct World {
        // Linear part (rotation and scale) and translation.
        float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
        Vector3 position;
        float scaleZ = 1;
        float eulerZ = 0;
        Vector3 lossyScale{1, 1, 1};
    };
    const World& world() const;
    void markChanged();
    void attachTo(Transform* newParent);

    Vector3 localPosition_;
    float localEulerZ_ = 0.0f;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable World world_;
    mutable bool dirty_ = true;
    std::uint64_t version_ = 0;
    bool hasChanged_ = true;
    static inline std::uint64_t hierarchyVersion_ = 0;
};

}  // namespace gr
