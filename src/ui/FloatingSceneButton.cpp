/*
 * Adds an endless vertical yoyo tween to a scene button, started after the base class's own Start
 * and delayed by a field.
 */
#include "ui/FloatingSceneButton.h"

#include "platform/tween/Tweens.h"

namespace gr {

std::vector<Field> FloatingSceneButton::fields() {
    return Field::extend(SceneButton::fields(), {field("delay", &FloatingSceneButton::delay)});
}

void FloatingSceneButton::Start() {
    SceneButton::Start();
    Tweens::MoveLocalY(transform(), FLOAT_Y, TIME)
        ->SetEase(Ease::InOutSine)
        ->SetLoops(-1, LoopType::Yoyo)
        ->SetDelay(delay);
}

}  // namespace gr
