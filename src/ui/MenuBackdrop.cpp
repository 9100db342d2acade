/*
 * Builds what a menu stands in front of. AddCamera hangs the space picture under the camera and
 * the stars under the space picture, so moving the camera carries both along. The fitting
 * component sits on the space object and works from its renderer and the camera. AddSprite instead
 * places free objects in world space, which the camera can move past.
 */
#include "ui/MenuBackdrop.h"

#include "effects/FullScreenSprite.h"
#include "level/Layers.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {
constexpr Color SPACE{0.05f, 0.04f, 0.12f, 1.0f};
// Local to the camera: from CAMERA_Z of -10 this puts the background at world z 10.
constexpr float BACKGROUND_Z = 20.0f;
}  // namespace

Camera& MenuBackdrop::AddCamera(float orthographicSize) {
    GameObject* object = GameObject::Create("Main Camera");
    object->setTag(Camera::MAIN_CAMERA_TAG);
    object->transform().setPosition({0, 0, CAMERA_Z});
    auto* camera = object->AddComponent<Camera>();
    camera->orthographicSize = orthographicSize;
    camera->backgroundColor = SPACE;
    // The shift leaves only the interface layer's bit and the inversion sets the others, so a
    // newly added layer is drawn without a change here.
    camera->cullingMask = ~(1u << static_cast<unsigned>(Layers::UI));

    GameObject* background = GameObject::Create("Background");
    background->transform().SetParent(&object->transform(), false);
    background->transform().setLocalPosition({0, 0, BACKGROUND_Z});
    auto* space = background->AddComponent<SpriteRenderer>();
    space->sprite = ScreenWidgets::sprite("background-space");
    space->sortingLayer = SortingLayer("Background");
    GameObject* stars = GameObject::Create("Stars");
    stars->transform().SetParent(&background->transform(), false);
    auto* starRenderer = stars->AddComponent<SpriteRenderer>();
    starRenderer->sprite = ScreenWidgets::sprite("background-stars");
    starRenderer->sortingLayer = SortingLayer("Background");
    starRenderer->sortingOrder = 1;
    // Sits on the parent of the stars, so a change to this transform reaches them too.
    auto* fit = background->AddComponent<FullScreenSprite>();
    fit->spriteRenderer = space;
    fit->camera = camera;
    return *camera;
}

SpriteRenderer& MenuBackdrop::AddSprite(const std::string& name, const char* spriteName, Vector3 position, float scale,
                                        int sortingOrder) {
    GameObject* object = GameObject::Create(name);
    object->transform().setPosition(position);
    object->transform().setLocalScale({scale, scale, 1});
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->sprite = ScreenWidgets::sprite(spriteName);
    renderer->sortingOrder = sortingOrder;
    return *renderer;
}

}  // namespace gr
