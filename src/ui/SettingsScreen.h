#pragma once
// The settings screen (the database's settings scene): sound on the left
// (music, sound effects, pitch shifting, master volume, mute), the game on
// the right (visual effects, glow quality, reset progress), and a way back
// home (the back button, Escape or the pad's B).
//
// SettingsScreen is its keyboard and gamepad driver: Up/Down, Tab and
// Shift+Tab (the d-pad or the left stick) move a highlight over the
// controls; Enter or Space (the pad's A) flips a checkbox, presses a button
// or steps the drop-down to its next option; Left/Right move the slider and
// the drop-down. Touch and mouse work every control directly. Checkboxes and
// the drop-down click like buttons when they change.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace gr {

class Engine;
class GameObject;
class Button;

class SettingsScreen : public Behaviour {
public:
    // One step of the slider per key press, of its whole range.
    static constexpr float SLIDER_STEP = 0.1f;

    struct Item {
        Ref<Selectable> widget;
        // Shown while the item has the keyboard's focus.
        Ref<GameObject> highlight;
    };
    std::vector<Item> items;
    // While this is open (the reset notice), keys are its own.
    Ref<GameObject> blocker;
    // The volume slider follows the mute button.
    Ref<Slider> volumeSlider;
    Ref<Button> muteButton;

    SettingsScreen() = default;
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    // Which item has the focus; -1 until a key or the pad is first used.
    int focused() const { return focused_; }

    void Update() override;
    void OnDestroy() override;

    // Registers the screen under the database's settings scene name.
    static void Register(Engine& engine);
    // Builds the screen into the scene being built.
    static void Build();

private:
    void Listen();
    void Move(int step);
    void Activate();
    void Adjust(int direction);
    void ShowFocus();

    int focused_ = -1;
    bool listening_ = false;
    bool stickHeld_ = false;
    Subscriptions subscriptions_;
};
GR_COMPONENT(SettingsScreen, "SettingsScreen");

}  // namespace gr
