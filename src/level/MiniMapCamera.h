#pragma once
// The minimap: a small camera that follows the player's vehicle and draws
// the minimap layer (planet, diamond and vehicle markers, the bounding line)
// into a 256 x 256 texture shown on the HUD. Until a vehicle is armed it
// stays where the scene placed it (over the whole galaxy); from then on it
// keeps the vehicle in the middle, framed at followSize so the planets
// around it are in view.
#include <memory>

#include "foundation/Event.h"

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/UIImage.h"

namespace gr {

class MiniMapCamera : public Behaviour {
public:
    static constexpr int TEXTURE_SIZE = 256;
    static constexpr int DEPTH_BITS = 16;

    // What the camera follows; none until a vehicle is armed.
    Ref<Transform> follow;
    // The HUD picture that shows the minimap texture.
    Ref<UIImage> renderImage;
    Ref<Camera> mmCam;
    // Half the height of the view, in world units, once a vehicle is
    // followed; 0 keeps the size the scene gave the camera.
    float followSize = 0.0f;

    MiniMapCamera() = default;

    // Follows the component's object from now on (every vehicle as it is
    // armed, through Vehicle::OnAnyVehicleInitialised).
    void SetTarget(const Component& target);

    // The texture the camera draws into; null before the first frame.
    const std::shared_ptr<RenderTexture>& texture() const { return texture_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::shared_ptr<RenderTexture> texture_;
    std::unique_ptr<Sprite> picture_;
    Subscriptions subscriptions_;
};

}  // namespace gr
