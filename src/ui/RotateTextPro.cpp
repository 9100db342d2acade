/*
 * Each frame adds to the text's angular offset by elapsed time, and follows the target's position;
 * without a target it stays put.
 */
#include "ui/RotateTextPro.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace gr {

void RotateTextPro::Awake() {
    if (!circularText) circularText = GetComponent<CircularText>();
}

void RotateTextPro::Update() {
    if (CircularText* text = circularText.get()) text->angularOffset += DEGREES_PER_SECOND * Time::deltaTime();
    if (const Transform* t = target.get()) transform().setPosition(t->position());
}

}  // namespace gr
