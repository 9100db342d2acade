#pragma once
// A set of transforms that a virtual camera can follow as one: each member
// has a weight and a radius (world units). The group measures the weighted
// centre of its members and the box that encloses every member's circle,
// and moves its own object to the centre so a camera that follows the group
// follows that point. It measures once per frame, in the late phase (after
// physics, behaviours and tweens have moved the members), or at once with
// DoUpdate().
//
// Members with no positive weight count for nothing; members whose objects
// have been destroyed drop out of the group. Members must not be children of
// the group's own object, which moves.
#include <cstdint>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gr {

class CameraTargetGroup : public Behaviour {
public:
    struct Target {
        Ref<Transform> target;
        // Share of the member in the weighted centre; 0 or less leaves it out.
        float weight = 1.0f;
        // Radius of the circle around the member that the box encloses.
        float radius = 0.0f;
    };
    // Where the group's object goes: the centre of the box or the weighted
    // centre.
    enum class PositionMode { GroupCenter = 0, GroupAverage = 1 };

    std::vector<Target> targets;
    PositionMode positionMode = PositionMode::GroupCenter;

    // Adds a member. A transform already in the group keeps one entry, which
    // takes the new weight and radius. A null transform is ignored.
    void AddMember(Transform* t, float weight, float radius);
    // Removes the member; a transform that is not in the group is ignored.
    void RemoveMember(const Transform* t);
    // Index of the member in `targets`, or -1.
    int FindMember(const Transform* t) const;

    // Measures the members now (drops destroyed ones, moves the group's
    // object).
    void DoUpdate();
    // Measures unless the group already did so this frame; cameras call it
    // before they read the group.
    void UpdateIfStale();

    // As of the last measure: true when no member counts.
    bool IsEmpty() const { return empty_; }
    // Weighted centre of the members; the group's own position when empty.
    Vector2 WeightedCenter() const { return weightedCenter_; }
    // Box (z extent 0) enclosing every member's circle; of zero size at the
    // group's own position when empty.
    const Bounds& BoundingBox() const { return boundingBox_; }

    void LateUpdate() override { UpdateIfStale(); }

    // In templates: targets, positionMode (0 = GroupCenter, 1 = GroupAverage).
    static std::vector<Field> fields();

private:
    Vector2 weightedCenter_;
    Bounds boundingBox_;
    bool empty_ = true;
    std::int64_t measuredFrame_ = -1;
};
GR_COMPONENT(CameraTargetGroup, "CameraTargetGroup");

// In templates a member is {"target": path in the template, "weight": 1,
// "radius": 0}; weight and radius may be left out.
template <>
struct FieldCodec<CameraTargetGroup::Target> {
    static void read(const nlohmann::json& j, CameraTargetGroup::Target& out, TemplateReadContext& ctx);
    static void copy(const CameraTargetGroup::Target& from, CameraTargetGroup::Target& to, CloneContext& ctx);
};

}  // namespace gr
