/*
 * Awake listens for armed vehicles, Start gives the camera and the HUD image one shared texture,
 * and LateUpdate moves the camera over whatever SetTarget chose last. OnDestroy undoes these
 * links.
 */
#include "level/MiniMapCamera.h"

#include "platform/engine/Transform.h"
#include "vehicle/Vehicle.h"

namespace gr {

void MiniMapCamera::Awake() {
    subscriptions_ += Vehicle::OnAnyVehicleInitialised.subscribe([this](Vehicle& v) { SetTarget(v); });
}

void MiniMapCamera::SetTarget(const Component& target) {
    follow = target.transform();
    if (mmCam && followSize > 0.0f) mmCam->orthographicSize = followSize;
}

void MiniMapCamera::Start() {
    texture_ =
        std::make_shared<RenderTexture>(TEXTURE_SIZE, TEXTURE_SIZE, DEPTH_BITS, RenderTextureFormat::ARGB32, "MiniMap");
    // The HUD stretches the picture over its own rectangle.
    picture_ = Sprite::create("minimap", texture_);
    if (renderImage) renderImage->sprite = picture_.get();
    if (mmCam) {
        mmCam->targetTexture = texture_;
        // Switched on after its target is set, so its first picture already goes into the texture.
        mmCam->setEnabled(true);
    }
}

void MiniMapCamera::LateUpdate() {
    if (!follow) return;
    const Vector3 target = follow->position();
    const Vector3 own = transform().position();
    // Keeps the camera's own z; only x and y follow.
    transform().setPosition({target.x, target.y, own.z});
}

void MiniMapCamera::OnDestroy() {
    subscriptions_.clear();
    // The picture goes with this component; the HUD must not keep drawing it.
    if (renderImage && renderImage->sprite == picture_.get()) renderImage->sprite = nullptr;
    // Cleared only if it is still this component's texture.
    if (mmCam && mmCam->targetTexture == texture_) mmCam->targetTexture = nullptr;
}

}  // namespace gr
