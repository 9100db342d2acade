/*
 * Turns held directions into steps and moves a menu's focus by them. Each frame MenuFocus::Update
 * polls the input, moves the focus, then looks for a confirm, so when both come in one frame the
 * newly focused button is pressed. The focus index and the frame around the button change together
 * in Focus.
 */
#include "ui/MenuNavigation.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace gr {

namespace {

// Exactly half still counts as rest: 0.5 gives 0, 0.7 gives 1 and -0.7 gives -1.
int direction(float axis) {
    if (axis > 0.5f) return 1;
    if (axis < -0.5f) return -1;
    return 0;
}

}  // namespace

NavigationInput::Step NavigationInput::poll(float unscaledDeltaTime) {
    const Step now{direction(Input::GetAxisRaw("Horizontal")), direction(Input::GetAxisRaw("Vertical"))};
    if (!now.any()) {
        held_ = {};
        return {};
    }
    // A change on either axis is a new press: adding up to a held right steps at once by both and
    // restarts the delay.
    if (now.x != held_.x || now.y != held_.y) {
        held_ = now;
        heldFor_ = 0.0f;
        nextRepeat_ = REPEAT_DELAY;
        return now;
    }
    heldFor_ += unscaledDeltaTime;
    if (heldFor_ < nextRepeat_) return {};
    // The due time moves on from the last due time, not from now, so late frames don't slow the
    // pace: repeats fall due at 0.45, 0.59 and 0.73 s. A call gives one step at most.
    nextRepeat_ += REPEAT_INTERVAL;
    return now;
}

bool NavigationInput::confirmPressed() {
    return Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
           Input::GetGamepadButtonDown(GamepadButton::South);
}

void MenuFocus::Focus(int index) {
    if (buttons.empty()) return;
    const int clamped = std::clamp(index, 0, static_cast<int>(buttons.size()) - 1);
    const bool moved = clamped != focused_;
    focused_ = clamped;
    placeHighlight();
    if (moved) OnFocusChanged.invoke(focused_);
}

bool MenuFocus::PressFocused() {
    if (focused_ < 0 || focused_ >= static_cast<int>(buttons.size())) return false;
    Button* button = buttons[static_cast<std::size_t>(focused_)].get();
    if (button == nullptr || !button->IsInteractable()) return false;
    button->onClick.invoke();
    return true;
}

void MenuFocus::Start() { placeHighlight(); }

void MenuFocus::Update() {
    const NavigationInput::Step step = input_.poll(Time::unscaledDeltaTime());
    // Up is a lower index, hence the minus. With 3 columns, up from 4 gives 1 and down gives 7;
    // right from 2 goes on to 3 in the next row. Focus clamps what runs past either end.
    if (step.any()) Focus(focused_ + step.x - step.y * std::max(1, columns));
    if (NavigationInput::confirmPressed()) PressFocused();
}

void MenuFocus::placeHighlight() {
    GameObject* frame = highlight.get();
    // The list is public and may have shrunk since the index was clamped.
    if (frame == nullptr || focused_ >= static_cast<int>(buttons.size())) return;
    Button* button = buttons[static_cast<std::size_t>(focused_)].get();
    if (button == nullptr) return;
    frame->transform().SetParent(&button->transform(), false);
    if (auto* rect = frame->GetComponent<RectTransform>()) {
        rect->stretchToParent();
        rect->sizeDelta = {HIGHLIGHT_MARGIN, HIGHLIGHT_MARGIN};
    }
    frame->SetActive(button->gameObject().activeInHierarchy());
}

}  // namespace gr
