/*
 * Keeps a sprite as large as an orthographic camera's view by rescaling it in LateUpdate. The
 * one-time measuring in remember() has to come first, because every later scale is worked out from
 * the stored creation scale and sprite size. The current scale is never an input, so repeated
 * frames don't compound.
 */
#include "effects/FullScreenSprite.h"

#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"

namespace gr {

std::vector<Field> FullScreenSprite::fields() {
    return {field("spriteRenderer", &FullScreenSprite::spriteRenderer), field("camera", &FullScreenSprite::camera)};
}

void FullScreenSprite::Awake() {
    if (spriteRenderer && camera) remember();
}

void FullScreenSprite::Start() {
    if (!remembered_) remember();
}

void FullScreenSprite::remember() {
    // Set by whichever of Awake and Start measures first, so that Start doesn't take an already
    // measured sprite again.
    remembered_ = true;
    const Vector3 local = transform().localScale();
    defaultScale = {local.x, local.y};
    if (camera) {
        cameraHeight = 2.0f * camera->orthographicSize;
        const Vector3 eye = camera->transform().position();
        const Vector3 own = transform().position();
        transform().setPosition({eye.x, eye.y, own.z});
    }
    if (spriteRenderer) {
        const Vector3 size = spriteRenderer->localBounds().size();
        spriteSize = {size.x, size.y};
    }
}

void FullScreenSprite::LateUpdate() {
    if (!camera) return;
    cameraHeight = 2.0f * camera->orthographicSize;
    cameraSize = {camera->aspect() * cameraHeight, cameraHeight};
    const bool landscape = cameraSize.y <= cameraSize.x;
    const float spriteSide = landscape ? spriteSize.x : spriteSize.y;
    // Without a picture there is nothing to fit (and nothing to divide by).
    if (spriteSide <= 0.0f) return;
    // With orthographicSize 5 and aspect 2 the view is 20 by 10, so a sprite 4 wide gets 20 / 4 =
    // 5 times its creation scale.
    const float factor = (landscape ? cameraSize.x : cameraSize.y) / spriteSide;
    scale = defaultScale * factor;
    transform().setLocalScale({scale.x, scale.y, 1.0f});
}

}  // namespace gr
