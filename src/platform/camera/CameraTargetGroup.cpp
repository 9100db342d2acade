/*
 * Measures a set of weighted transforms and moves the group's own object to the centre found, so a
 * follower of that object follows them all. A measure drops dead members, sums the weighted
 * positions and grows the box in one pass, then stores the results and writes the position. The
 * frame number stored with a measure lets the late hook and outside callers share it: the first
 * one in a frame does the work and the others reuse it.
 */
#include "platform/camera/CameraTargetGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Time.h"

namespace gr {

namespace {
// A NaN or infinite weight would spoil the sum for the whole group, so such a member is left out
// like one of zero weight.
bool counts(const CameraTargetGroup::Target& t) { return t.target && std::isfinite(t.weight) && t.weight > 0.0f; }
float usableRadius(float radius) { return std::isfinite(radius) && radius > 0.0f ? radius : 0.0f; }
}  // namespace

std::vector<Field> CameraTargetGroup::fields() {
    return {field("targets", &CameraTargetGroup::targets), field("positionMode", &CameraTargetGroup::positionMode)};
}

void FieldCodec<CameraTargetGroup::Target>::read(const nlohmann::json& j, CameraTargetGroup::Target& out,
                                                 TemplateReadContext& ctx) {
    if (!json::isObject(j)) ctx.fail("expected a member {\"target\": path, \"weight\": number, \"radius\": number}");
    bool hasTarget = false;
    for (const std::string& key : json::keys(j)) {
        auto scope = ctx.key(key);
        const nlohmann::json& value = *json::member(j, key);
        if (key == "target") {
            FieldCodec<Ref<Transform>>::read(value, out.target, ctx);
            hasTarget = true;
        } else if (key == "weight") {
            FieldCodec<float>::read(value, out.weight, ctx);
        } else if (key == "radius") {
            FieldCodec<float>::read(value, out.radius, ctx);
        } else {
            ctx.fail("unknown key; a member has \"target\", \"weight\" and \"radius\"");
        }
    }
    if (!hasTarget) ctx.fail("a member needs a \"target\"");
}

void FieldCodec<CameraTargetGroup::Target>::copy(const CameraTargetGroup::Target& from, CameraTargetGroup::Target& to,
                                                 CloneContext& ctx) {
    // A target inside the copied tree becomes its copy; one outside stays shared with the source.
    to.target = ctx.remap(from.target.get());
    to.weight = from.weight;
    to.radius = from.radius;
}

void CameraTargetGroup::AddMember(Transform* t, float weight, float radius) {
    if (t == nullptr) return;
    if (const int index = FindMember(t); index >= 0) {
        targets[static_cast<std::size_t>(index)].weight = weight;
        targets[static_cast<std::size_t>(index)].radius = radius;
        return;
    }
    targets.push_back({Ref<Transform>(t), weight, radius});
}

void CameraTargetGroup::RemoveMember(const Transform* t) {
    if (t == nullptr) return;
    std::erase_if(targets, [t](const Target& m) { return m.target.get() == t; });
}

int CameraTargetGroup::FindMember(const Transform* t) const {
    if (t == nullptr) return -1;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].target.get() == t) return static_cast<int>(i);
    }
    return -1;
}

void CameraTargetGroup::DoUpdate() {
    measuredFrame_ = Time::frameCount();
    std::erase_if(targets, [](const Target& m) { return !m.target; });

    float weightSum = 0.0f;
    Vector2 weighted;
    Vector2 lo, hi;
    for (const Target& m : targets) {
        if (!counts(m)) continue;
        const Vector2 p(m.target->position());
        const float r = usableRadius(m.radius);
        const Vector2 mlo{p.x - r, p.y - r}, mhi{p.x + r, p.y + r};
        // Counted weights are above zero, so a zero sum marks the first counted member, which
        // starts the box. Starting from the default corners instead could pull the world origin
        // into it.
        if (weightSum == 0.0f) {
            lo = mlo;
            hi = mhi;
        } else {
            lo = {std::min(lo.x, mlo.x), std::min(lo.y, mlo.y)};
            hi = {std::max(hi.x, mhi.x), std::max(hi.y, mhi.y)};
        }
        weightSum += m.weight;
        weighted += p * m.weight;
    }

    Transform& own = transform();
    const Vector3 here = own.position();
    empty_ = weightSum <= 0.0f;
    if (empty_) {
        weightedCenter_ = Vector2(here);
        boundingBox_ = Bounds(Vector3(here.x, here.y, 0.0f), Vector3::zero());
        return;
    }
    // Members at x 0 (weight 1, radius 1) and x 10 (weight 3, radius 2) give a weighted centre of
    // 7.5, while the box runs from -1 to 12 with its centre at 5.5.
    weightedCenter_ = weighted / weightSum;
    boundingBox_.setMinMax(Vector3(lo), Vector3(hi));
    const Vector2 centre = positionMode == PositionMode::GroupAverage ? weightedCenter_ : Vector2(boundingBox_.center);
    if (centre.x != here.x || centre.y != here.y) own.setPosition({centre.x, centre.y, here.z});
}

void CameraTargetGroup::UpdateIfStale() {
    // Members that move after the frame's first measure are not seen until the next frame, unless
    // DoUpdate is called directly.
    if (measuredFrame_ != Time::frameCount()) DoUpdate();
}

}  // namespace gr
