/*
 * Keeps local placement as the source of truth and derives the world placement from it on demand.
 * The setters write local fields and call markChanged(), which marks the subtree stale; world()
 * later rebuilds the cached matrix, pulling its parent up to date first. World-space setters
 * convert their input through the parent and then store local values. The cache relies on one
 * rule: below a stale transform everything is stale too, so code that changes a local field or a
 * parent link directly has to call markChanged() afterwards.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Errors.h"
#include "platform/engine/GameObject.h"

namespace gr {

namespace {
// std::fmod keeps the sign of its input, so -90 stays -90 and becomes 270 by the first correction.
// A tiny negative such as -1e-9 rounds to exactly 360 when 360 is added, and the second correction
// turns that into 0, keeping the result below 360.
float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
constexpr float SINGULAR = 1e-12f;
}  // namespace

Transform::~Transform() = default;

// Early exit is sound because world() on a descendant first refreshes its ancestors, so a clean
// child cannot sit below a dirty parent. hasChanged_ is set before that exit, so a repeated write
// still raises it on this transform. version_ moves on the step from clean to dirty: three writes
// with no read between them raise it once.
void Transform::markChanged() {
    hasChanged_ = true;
    if (dirty_) return;  // its descendants are dirty already
    dirty_ = true;
    ++version_;
    for (Transform* child : children_) child->markChanged();
}

// Recurses up the parents until it meets a clean one, so the cost is paid once per change and
// later reads return the cache. The reference points into this object, and a later recompute
// overwrites what it shows.
const Transform::World& Transform::world() const {
    if (!dirty_) return world_;
    const float r = localEulerZ_ * RAD_PER_DEG;
    const float c = std::cos(r), s = std::sin(r);
    // Local linear part: rotation times scale.
    const float l00 = c * localScale_.x, l01 = -s * localScale_.y;
    // With a rotation of 90 degrees and a scale of (2, 1) the rows are (0, -1) and (2, 0), so
    // local (1, 0) lands on (0, 2).
    const float l10 = s * localScale_.x, l11 = c * localScale_.y;
    World w;
    if (parent_ == nullptr) {
        w.m00 = l00, w.m01 = l01, w.m10 = l10, w.m11 = l11;
        w.position = localPosition_;
        w.scaleZ = localScale_.z;
        w.eulerZ = localEulerZ_;
        w.lossyScale = localScale_;
    } else {
        // Parent matrix times local matrix, in that order: the local scale and turn apply first,
        // then the parent's. Rotation is about z, so z takes part only through scaleZ and an
        // offset.
        const World& p = parent_->world();
        w.m00 = p.m00 * l00 + p.m01 * l10;
        w.m01 = p.m00 * l01 + p.m01 * l11;
        w.m10 = p.m10 * l00 + p.m11 * l10;
        w.m11 = p.m10 * l01 + p.m11 * l11;
        w.position = {p.m00 * localPosition_.x + p.m01 * localPosition_.y + p.position.x,
                      p.m10 * localPosition_.x + p.m11 * localPosition_.y + p.position.y,
                      p.scaleZ * localPosition_.z + p.position.z};
        w.scaleZ = p.scaleZ * localScale_.z;
        // Angles are summed without wrapping; the getters wrap on the way out. The setters
        // subtract this raw sum, so the wanted angle comes back when it is added again.
        w.eulerZ = p.eulerZ + localEulerZ_;
        w.lossyScale = Vector3::scale(p.lossyScale, localScale_);
    }
    world_ = w;
    dirty_ = false;
    return world_;
}

void Transform::setLocalPosition(Vector3 value) {
    localPosition_ = value;
    markChanged();
}

float Transform::localEulerZ() const { return wrapDegrees(localEulerZ_); }

void Transform::setLocalEulerZ(float degrees) {
    localEulerZ_ = degrees;
    markChanged();
}

void Transform::setLocalScale(Vector3 value) {
    localScale_ = value;
    markChanged();
}

Vector3 Transform::position() const { return world().position; }

// Below a parent whose x/y scale has collapsed, the inverse yields zero, so the local position
// becomes the origin.
void Transform::setPosition(Vector3 value) {
    setLocalPosition(parent_ == nullptr ? value : parent_->InverseTransformPoint(value));
}

float Transform::eulerZ() const { return wrapDegrees(world().eulerZ); }

// Under a parent at 350, asking for 30 stores -320. world() adds them back to 30, while
// localEulerZ() reads 40.
void Transform::setEulerZ(float degrees) {
    setLocalEulerZ(parent_ == nullptr ? degrees : degrees - parent_->world().eulerZ);
}

// Writes both fields before a single markChanged(), so the descendants are walked once rather than
// twice.
void Transform::SetPositionAndRotation(Vector3 position, float eulerZ) {
    if (parent_ == nullptr) {
        localPosition_ = position;
        localEulerZ_ = eulerZ;
    } else {
        localPosition_ = parent_->InverseTransformPoint(position);
        localEulerZ_ = eulerZ - parent_->world().eulerZ;
    }
    markChanged();
}

void Transform::SetPoseAndCache(Vector3 position, float eulerZ) {
    SetPositionAndRotation(position, eulerZ);
    (void)world();
}

Vector3 Transform::lossyScale() const { return world().lossyScale; }

Vector3 Transform::up() const { return TransformDirection({0.0f, 1.0f, 0.0f}); }
Vector3 Transform::right() const { return TransformDirection({1.0f, 0.0f, 0.0f}); }

Vector3 Transform::TransformPoint(Vector3 local) const {
    const World& w = world();
    return {w.m00 * local.x + w.m01 * local.y + w.position.x, w.m10 * local.x + w.m11 * local.y + w.position.y,
            w.scaleZ * local.z + w.position.z};
}

// Undoes TransformPoint by subtracting the translation and applying the inverse 2x2 matrix. With
// rows (0, -1) and (2, 0) the determinant is 2, and an offset of (0, 2) gives back (1, 0).
Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    const World& w = world();
    const float det = w.m00 * w.m11 - w.m01 * w.m10;
    const Vector3 d = worldPoint - w.position;
    // A transform scaled to nothing maps every point to its origin.
    if (std::fabs(det) < SINGULAR) return {0.0f, 0.0f, 0.0f};
    // A flat z scale loses z alone; x and y are still solved.
    const float z = std::fabs(w.scaleZ) < SINGULAR ? 0.0f : d.z / w.scaleZ;
    return {(w.m11 * d.x - w.m01 * d.y) / det, (-w.m10 * d.x + w.m00 * d.y) / det, z};
}

// Built from the summed angle instead of the matrix, so scale, including a negative one, has no
// influence and length is preserved.
Vector3 Transform::TransformDirection(Vector3 local) const {
    const float r = world().eulerZ * RAD_PER_DEG;
    const float c = std::cos(r), s = std::sin(r);
    return {c * local.x - s * local.y, s * local.x + c * local.y, local.z};
}

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
    const float r = -world().eulerZ * RAD_PER_DEG;
    const float c = std::cos(r), s = std::sin(r);
    return {c * worldDirection.x - s * worldDirection.y, s * worldDirection.x + c * worldDirection.y, worldDirection.z};
}

Vector3 Transform::TransformVector(Vector3 local) const {
    const World& w = world();
    return {w.m00 * local.x + w.m01 * local.y, w.m10 * local.x + w.m11 * local.y, w.scaleZ * local.z};
}

// Changes the links only and leaves the cache as it was; the caller must mark the change. The
// transform goes to the end of the new parent's children, and the old siblings keep their order.
void Transform::attachTo(Transform* newParent) {
    ++hierarchyVersion_;
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
}

// Both checks throw before anything is modified, so a refused call leaves the hierarchy intact.
// Passing the current parent returns at once, without moving the transform among its siblings.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent != nullptr && (newParent == this || newParent->IsChildOf(*this))) {
        throw ArgumentError("cannot parent \"" + name() + "\" to \"" + newParent->name() +
                                "\": it is the object itself or one of its descendants",
                            "newParent");
    }
    if (newParent != nullptr && gameObject().isTemplate() != newParent->gameObject().isTemplate()) {
        throw ArgumentError("cannot parent \"" + name() + "\" across a template and a scene", "newParent");
    }
    // Taken while parent_ is still the old one, since a recompute after attachTo() would go
    // through the new parent. The raw angle is used so that whole turns are not lost.
    const Vector3 worldPosition = position();
    const float worldEuler = world().eulerZ;
    const Vector3 worldScale = lossyScale();
    attachTo(newParent);
    if (worldPositionStays) {
        if (newParent == nullptr) {
            localPosition_ = worldPosition;
            localEulerZ_ = worldEuler;
            localScale_ = worldScale;
        } else {
            localPosition_ = newParent->InverseTransformPoint(worldPosition);
            localEulerZ_ = worldEuler - newParent->world().eulerZ;
            const Vector3 ps = newParent->lossyScale();
            // A parent scaled to nothing on an axis cannot be undone: keep
            // the local scale on that axis.
            if (std::fabs(ps.x) > SINGULAR) localScale_.x = worldScale.x / ps.x;
            if (std::fabs(ps.y) > SINGULAR) localScale_.y = worldScale.y / ps.y;
            if (std::fabs(ps.z) > SINGULAR) localScale_.z = worldScale.z / ps.z;
        }
    }
    dirty_ = false;  // force the change to reach every descendant
    markChanged();
    // Comes last, when links, local values and stale marks are all in place.
    gameObject().parentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw ArgumentOutOfRangeError("child index " + std::to_string(index) + " is out of range for \"" + name() +
                                          "\" with " + std::to_string(childCount()) + " children",
                                      "index");
    }
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Empty parts are skipped, so "/Body//Wheel/" finds the same as "Body/Wheel". Among children with
// equal names the first is taken, and the search does not go back to try another if the rest of
// the path fails below it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

}  // namespace gr
