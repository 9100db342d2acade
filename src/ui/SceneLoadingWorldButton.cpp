/*
 * Links a click on a world object to a scene change. Start finds the picture, subscribes
 * TryLoadScene to the button's own OnClick and applies the colour that fits the interactable flag;
 * later changes of the flag recolour at once.
 */
#include "ui/SceneLoadingWorldButton.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "ui/SceneFader.h"

namespace gr {

std::vector<Field> SceneLoadingWorldButton::fields() {
    return {field("sceneToLoad", &SceneLoadingWorldButton::sceneToLoad),
            field("interactable", &SceneLoadingWorldButton::interactable_),
            field("disabledColor", &SceneLoadingWorldButton::disabledColor),
            field("spriteRenderer", &SceneLoadingWorldButton::spriteRenderer)};
}

void SceneLoadingWorldButton::Start() {
    if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
    ownClick_ = OnClick.subscribe([this] { TryLoadScene(); });
    recolour();
}

void SceneLoadingWorldButton::setInteractable(bool value) {
    interactable_ = value;
    recolour();
}

void SceneLoadingWorldButton::recolour() {
    if (SpriteRenderer* picture = spriteRenderer.get()) picture->color = interactable_ ? Color::white() : disabledColor;
}

void SceneLoadingWorldButton::TryLoadScene() {
    if (!interactable_) {
        OnClickedDisabled.invoke();
        return;
    }
    Transform& t = transform();
    const Vector3 scale = t.localScale();
    Tweens::Kill(&t);
    // A scale of 1 grows to 1.1 in 0.3 seconds, then returns to 1 in 0.2. The fade below starts in
    // the same call and does not wait for either.
    Tweens::Scale(t, scale * PUNCH_SCALE, PUNCH_TIME)->SetEase(Ease::OutCubic)->OnComplete([&t, scale] {
        Tweens::Scale(t, scale, SETTLE_TIME);
    });
    SceneFader::FadeToScene(sceneToLoad);
}

}  // namespace gr
