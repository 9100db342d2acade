#pragma once
// One shot the game can show: what to follow and how to frame it. A virtual
// camera renders nothing; the camera director on the output camera shows the
// live one and blends between them. An enabled virtual camera (on an active
// object) is a candidate; the director shows the most recently enabled one.
//
// Framing, for an orthographic 2D view:
// - a single followed object sits at `screenPosition` on the screen; inside
//   the dead zone around that point it moves without moving the camera;
//   outside it the camera catches up with `damping` (seconds to cover 99% of
//   the way, per axis; 0 follows rigidly). The lens is `orthographicSize`.
// - a followed target group is framed as a whole: its bounding box, grown by
//   `groupFramingPadding` on every side, fills the screen, within
//   `minimumOrthoSize`..`maximumOrthoSize`; the size changes with
//   `orthoSizeDamping`.
// The director computes the state of the cameras it shows (the live one and
// the one blending out) in its late-frame hook, with its clock and its
// output's aspect. A camera that was not updated in the previous frame (it
// just became live) starts exactly on its target, without damping or dead
// zone. Without a target it stays where its object is. The camera keeps its
// own object at the position it computed (x and y; z is kept).
#include <cstdint>
#include <vector>

#include "foundation/Vector.h"
#include "platform/camera/CameraState.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gr {

class CameraTargetGroup;

class VirtualCamera : public Behaviour {
public:
    // What the camera follows: an object, or the object of a target group.
    Ref<Transform> Follow;
    // Among cameras enabled in the same frame, the higher priority is shown.
    int priority = 10;

    float orthographicSize = 5.0f;
    // Where the target sits on the screen, 0..1 from the lower-left corner.
    Vector2 screenPosition{0.5f, 0.5f};
    // Width and height of the dead zone as fractions of the screen, 0..1.
    Vector2 deadZone{0.0f, 0.0f};
    Vector2 damping{1.0f, 1.0f};

    float groupFramingPadding = 1.0f;
    float minimumOrthoSize = 1.0f;
    float maximumOrthoSize = 5000.0f;
    float orthoSizeDamping = 1.0f;

    // The state as of the last update.
    const CameraState& State() const { return state_; }
    // Computes this frame's state: `deltaTime` seconds since the last one,
    // for a screen of width / height `aspect`.
    void UpdateCameraState(float deltaTime, float aspect);

    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<VirtualCamera*>& Candidates();
    // The frame in which the camera was last enabled, and a count that
    // orders enables within a frame.
    std::int64_t enabledFrame() const { return enabledFrame_; }
    std::uint64_t enabledOrder() const { return enabledOrder_; }

    void OnEnable() override;
    void OnDisable() override;

    // In templates: every public field above, under its own name.
    static std::vector<Field> fields();

private:
    float groupOrthoSize(const CameraTargetGroup& group, float aspect) const;

    CameraState state_;
    bool hasState_ = false;
    std::int64_t updatedFrame_ = -1;
    std::int64_t enabledFrame_ = -1;
    std::uint64_t enabledOrder_ = 0;
};
GR_COMPONENT(VirtualCamera, "VirtualCamera");

}  // namespace gr
