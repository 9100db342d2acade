#include "ui/ButtonEx.h"

namespace gr {

void ButtonEx::handlePointerDown(PointerEventData& eventData) {
    Button::handlePointerDown(eventData);
    // A button that is not interactable shows so and does not drive.
    if (IsInteractable()) isPressed_ = true;
}

void ButtonEx::handlePointerUp(PointerEventData& eventData) {
    Button::handlePointerUp(eventData);
    if (isPressed_) release();
}

void ButtonEx::release() {
    isPressed_ = false;
    OnRelease.invoke();
}

void ButtonEx::Update() {
    if (isPressed_) OnHold.invoke();
}

void ButtonEx::FixedUpdate() {
    if (isPressed_) FixedOnHold.invoke();
}

void ButtonEx::OnDisable() {
    // Hidden while held (the HUD goes at the end of a level), it lets go at
    // once; otherwise it would come back still pressed and keep driving.
    if (isPressed_) release();
    Button::OnDisable();
}

}  // namespace gr
