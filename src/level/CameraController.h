#pragma once
// The game's switchboard over the follow camera: four virtual cameras (a
// close and a wide shot of one object, the vehicle with the planet it last
// landed on, the whole level) and the two target groups they frame. Every
// switch enables exactly one of the four; the camera director blends to it
// with its current default blend.
#include "foundation/Vector.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gr {

class Planet;
class Transform;

class CameraController : public Behaviour {
public:
    // Weight and radius of every member of the level group, and of the
    // vehicle in the pair.
    static constexpr float GROUP_MEMBER_RADIUS = 1.0f;
    static constexpr float PAIR_MEMBER_RADIUS = 2.0f;
    // Used when no database is published.
    static constexpr float DEFAULT_MAXIMUM_TARGET_GROUP_CAMERA_BOX_SIZE = 10.0f;

    Ref<VirtualCamera> oneTargetNearCamera;
    Ref<VirtualCamera> oneTargetDistantCamera;
    // Frames `targetPair`: the vehicle and the planet it last landed on.
    Ref<VirtualCamera> pairCamera;
    // Frames `targetGroup`: every planet, the start portal and the vehicle.
    Ref<VirtualCamera> groupCamera;
    Ref<CameraTargetGroup> targetGroup;
    Ref<CameraTargetGroup> targetPair;
    // The planet now in `targetPair`, if any.
    Ref<Transform> lastPairPlanet;
    // Squared half-diagonal of `targetGroup`'s box, measured by Initialise.
    float targetGroupDiameterSqr = 0.0f;

    // What both single-object cameras follow.
    void setFollow(Transform* target);
    bool OneCameraTargetEnabled() const;
    // The group camera or the wide single-object camera is enabled.
    bool BiggerCameraEnabled() const;

    // Measures the level group once, so a large level uses the wide
    // single-object shot as its bigger camera.
    void Initialise();
    // Moves the controller's object to the centre; the radius changes nothing.
    void SetCenterAndRadius(Vector3 center, float radius);

    void AddToCameraTargetGroup(Transform* target, float radius, float weight);
    void RemoveFromCameraTargetGroup(const Transform* target);
    void AddToCameraTargetPair(Transform* target);
    void RemoveFromCameraTargetPair(const Transform* target);

    void EnableOneTargetNearCamera();
    void EnableOneTargetDistantCamera();
    void EnableGroupCamera();
    // The wide single-object camera when the level group measured larger
    // than the database's limit, else the group camera.
    void EnableBiggerCamera();
    // The vehicle-and-planet shot with this planet (half its world radius)
    // in the pair instead of the previous one. None changes nothing.
    void SetVehiclePlanetCamera(const Planet* planet);

private:
    void enableOnly(const Ref<VirtualCamera>& camera);
    static bool isEnabled(const Ref<VirtualCamera>& camera);
};

}  // namespace gr
