/*
 * Turns a followed object or group into a camera position and orthographic size, and keeps the
 * list of enabled cameras. An update first settles the size, since the screen offset and dead zone
 * are measured in world units that depend on it, then works out the position and moves the
 * camera's object. The next update damps from that object's position and from the stored size, but
 * only if the updates are no more than a frame apart; otherwise it jumps to the target.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/CameraTargetGroup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace gr {

namespace {
// ln(100): after `dampTime` seconds 1% of the distance is left.
constexpr float LN_HUNDRED = 4.6051702f;

// The share of the remaining distance to cover in `deltaTime` seconds.
float dampShare(float dampTime, float deltaTime) {
    // The negated tests also catch NaN: a NaN time snaps, a NaN step holds still.
    if (!(dampTime > 0.0f)) return 1.0f;
    if (!(deltaTime > 0.0f)) return 0.0f;
    // The result does not depend on the frame rate: with a damp time of 1, a step of 0.5 covers
    // 90%, and a second one leaves 10% of 10%, the same 1% as a single step of 1.
    return 1.0f - std::exp(-LN_HUNDRED * deltaTime / dampTime);
}

// The part of `delta` outside a dead band of half-width `slack`.
float outsideDeadZone(float delta, float slack) {
    if (delta > slack) return delta - slack;
    if (delta < -slack) return delta + slack;
    return 0.0f;
}

std::uint64_t nextEnableOrder = 0;

std::vector<VirtualCamera*>& candidateList() {
    static std::vector<VirtualCamera*> list;
    return list;
}
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::Candidates() { return candidateList(); }

std::vector<Field> VirtualCamera::fields() {
    using V = VirtualCamera;
    return {field("Follow", &V::Follow),
            field("priority", &V::priority),
            field("orthographicSize", &V::orthographicSize),
            field("screenPosition", &V::screenPosition),
            field("deadZone", &V::deadZone),
            field("damping", &V::damping),
            field("groupFramingPadding", &V::groupFramingPadding),
            field("minimumOrthoSize", &V::minimumOrthoSize),
            field("maximumOrthoSize", &V::maximumOrthoSize),
            field("orthoSizeDamping", &V::orthoSizeDamping)};
}

void VirtualCamera::OnEnable() {
    enabledFrame_ = Time::frameCount();
    enabledOrder_ = ++nextEnableOrder;
    candidateList().push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(candidateList(), this); }

float VirtualCamera::groupOrthoSize(const CameraTargetGroup& group, float aspect) const {
    const Vector3 half = group.BoundingBox().extents;
    const float pad = std::max(groupFramingPadding, 0.0f);
    const float size = std::max(half.y + pad, (half.x + pad) / aspect);
    // The upper limit is raised to the minimum if set below it, because std::clamp needs ordered
    // bounds. Half extents of 8 by 3 with padding 1 and aspect 1.5 give max(4, 6) = 6 before the
    // limits.
    return std::clamp(size, minimumOrthoSize, std::max(minimumOrthoSize, maximumOrthoSize));
}

void VirtualCamera::UpdateCameraState(float deltaTime, float aspect) {
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
    const std::int64_t frame = Time::frameCount();
    // A second update within the same frame also counts as continuing.
    const bool continuing = hasState_ && updatedFrame_ >= frame - 1;
    updatedFrame_ = frame;
    hasState_ = true;

    Transform& own = transform();
    const Vector3 here = own.position();
    Vector2 position(here);
    float size = orthographicSize;
    const Transform* follow = Follow.get();

    if (follow != nullptr) {
        Vector2 point(follow->position());
        if (auto* group = follow->gameObject().GetComponent<CameraTargetGroup>()) {
            group->UpdateIfStale();
            if (group->IsEmpty()) {
                // An empty group has no box to fit, so a running shot keeps its size instead of
                // jumping.
                size = continuing ? state_.orthographicSize : orthographicSize;
            } else {
                point = Vector2(group->BoundingBox().center);
                const float wanted = groupOrthoSize(*group, aspect);
                size = continuing ? state_.orthographicSize +
                                        (wanted - state_.orthographicSize) * dampShare(orthoSizeDamping, deltaTime)
                                  : wanted;
            }
        }
        const float halfHeight = size, halfWidth = size * aspect;
        // With size 5, aspect 2 and screenPosition.x 0.75 the offset is 5, so the camera's centre
        // sits 5 units left of the target.
        const Vector2 offset{(screenPosition.x - 0.5f) * 2.0f * halfWidth,
                             (screenPosition.y - 0.5f) * 2.0f * halfHeight};
        const Vector2 wanted = point - offset;
        if (!continuing) {
            position = wanted;
        } else {
            const Vector2 delta = wanted - position;
            const float slackX = std::clamp(deadZone.x, 0.0f, 1.0f) * halfWidth;
            const float slackY = std::clamp(deadZone.y, 0.0f, 1.0f) * halfHeight;
            // Only the excess is damped, so the target comes to rest on the edge of the dead zone,
            // not at its centre.
            position.x += outsideDeadZone(delta.x, slackX) * dampShare(damping.x, deltaTime);
            position.y += outsideDeadZone(delta.y, slackY) * dampShare(damping.y, deltaTime);
        }
        if (position.x != here.x || position.y != here.y) own.setPosition({position.x, position.y, here.z});
    }
    state_ = {position, size};
}

}  // namespace gr
