/*
 * Decides which virtual camera is live and keeps the members of the two target groups. Switches
 * end in enableOnly, which turns the others off before the chosen one on. The choice of the bigger
 * camera rests on a size stored by Initialise, so the level group should be filled before that
 * call; members added later do not change it.
 */
#include "level/CameraController.h"

#include "level/Database.h"
#include "level/Planet.h"
#include "platform/engine/Transform.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

void CameraController::setFollow(Transform* target) {
    if (oneTargetNearCamera) oneTargetNearCamera->Follow = target;
    if (oneTargetDistantCamera) oneTargetDistantCamera->Follow = target;
}

bool CameraController::isEnabled(const Ref<VirtualCamera>& camera) { return camera && camera->enabled(); }

bool CameraController::OneCameraTargetEnabled() const { return isEnabled(oneTargetNearCamera); }

bool CameraController::BiggerCameraEnabled() const {
    return isEnabled(groupCamera) || isEnabled(oneTargetDistantCamera);
}

void CameraController::Initialise() {
    if (!targetGroup) return;
    targetGroup->DoUpdate();
    // Extents are half sizes: a 6 by 8 box gives (3, 4) and stores 25.
    targetGroupDiameterSqr = targetGroup->BoundingBox().extents.sqrMagnitude();
}

void CameraController::SetCenterAndRadius(Vector3 center, float /*radius*/) {
    transform().setPosition({center.x, center.y, 0.0f});
}

void CameraController::AddToCameraTargetGroup(Transform* target, float radius, float weight) {
    // AddMember takes the weight before the radius, the reverse of this method's order.
    if (targetGroup) targetGroup->AddMember(target, weight, radius);
}

void CameraController::RemoveFromCameraTargetGroup(const Transform* target) {
    if (targetGroup) targetGroup->RemoveMember(target);
}

void CameraController::AddToCameraTargetPair(Transform* target) {
    if (targetPair) targetPair->AddMember(target, 1.0f, PAIR_MEMBER_RADIUS);
}

void CameraController::RemoveFromCameraTargetPair(const Transform* target) {
    if (targetPair) targetPair->RemoveMember(target);
}

void CameraController::enableOnly(const Ref<VirtualCamera>& camera) {
    // Switch the others off first, so the director never sees two live shots.
    for (const Ref<VirtualCamera>* other : {&oneTargetNearCamera, &oneTargetDistantCamera, &pairCamera, &groupCamera}) {
        // The chosen camera is skipped, so selecting the live one again does not switch it off and
        // on.
        if (*other && other->get() != camera.get()) (*other)->setEnabled(false);
    }
    if (camera) camera->setEnabled(true);
}

void CameraController::EnableOneTargetNearCamera() { enableOnly(oneTargetNearCamera); }

void CameraController::EnableOneTargetDistantCamera() { enableOnly(oneTargetDistantCamera); }

void CameraController::EnableGroupCamera() { enableOnly(groupCamera); }

void CameraController::EnableBiggerCamera() {
    const Database* database = DataAndReferencesManager::database;
    const float limit =
        database != nullptr ? database->maximumTargetGroupCameraBoxSize : DEFAULT_MAXIMUM_TARGET_GROUP_CAMERA_BOX_SIZE;
    // The limit is compared with a squared length. At the default of 10, a 4 by 4 box (8) gets the
    // group camera and a 6 by 8 box (25) the wide one. Before Initialise the size is 0.
    if (targetGroupDiameterSqr > limit) {
        EnableOneTargetDistantCamera();
    } else {
        EnableGroupCamera();
    }
}

void CameraController::SetVehiclePlanetCamera(const Planet* planet) {
    if (planet == nullptr) return;
    // Taking the old planet out first keeps one planet in the pair, even when the vehicle lands on
    // the same one again.
    if (lastPairPlanet) RemoveFromCameraTargetPair(lastPairPlanet.get());
    Transform& planetTransform = planet->transform();
    if (targetPair) {
        // A surface radius of 4 at scale 0.5 is 2 in the world, so the member radius is 1.
        targetPair->AddMember(&planetTransform, 1.0f, planet->surfaceRadius() * 0.5f * planetTransform.localScale().x);
    }
    lastPairPlanet = planetTransform;
    enableOnly(pairCamera);
}

}  // namespace gr
