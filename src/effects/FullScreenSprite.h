#pragma once
// Scales a sprite (a background) so that it fills the view of an
// orthographic camera whatever the screen's shape: after every frame's
// updates the sprite's scale is its creation scale times view width over
// sprite width (landscape or square view) or view height over sprite height
// (portrait view), so it matches the view along the view's longer side.
// At creation it moves to the camera's x and y, keeping its own z.
#include <vector>

#include "foundation/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class Camera;
class SpriteRenderer;

class FullScreenSprite : public Behaviour {
public:
    // The sprite to fit and the camera to fill.
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Camera> camera;
    // The object's local scale (x, y) at creation.
    Vector2 defaultScale{1, 1};
    // 2 x the camera's orthographic size.
    float cameraHeight = 0.0f;
    // (aspect x cameraHeight, cameraHeight).
    Vector2 cameraSize;
    // Width and height of the sprite's bounds at creation.
    Vector2 spriteSize;
    // The scale last applied.
    Vector2 scale{1, 1};

    FullScreenSprite() = default;
    FullScreenSprite(const FullScreenSprite&) = default;

    // Creation work runs on Awake when the template set both references,
    // otherwise on Start (code that adds the component sets them after
    // AddComponent returns).
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static std::vector<Field> fields();

private:
    void remember();
    bool remembered_ = false;
};

GR_COMPONENT(FullScreenSprite, "FullScreenSprite");

}  // namespace gr
