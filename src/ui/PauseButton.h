#pragma once
// The level's pause-state buttons: pause (on the HUD), resume and give up
// (on the pause screen). While one is live, a script can press it by name:
// "pause", "resume" and "giveup".
#include <vector>

#include "app/ScriptActions.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/ButtonBehaviour.h"

namespace gr {

// A button pressable from a script under a name while it is live.
class ScriptPressableButton : public ButtonBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit ScriptPressableButton(const char* actionName) : actionName_(actionName) {}
    ScriptPressableButton(const ScriptPressableButton& other)
        : ButtonBehaviour(other), actionName_(other.actionName_) {}

private:
    const char* actionName_;
    ScriptActions::Registration scriptAction_;
};

// Pauses the level.
class PauseButton : public ScriptPressableButton {
public:
    PauseButton() : ScriptPressableButton("pause") {}
    PauseButton(const PauseButton&) = default;
    static std::vector<Field> fields() { return ButtonBehaviour::fields(); }
    void Clicked() override;
};
GR_COMPONENT(PauseButton, "PauseButton");

// Resumes the paused level.
class ResumeButton : public ScriptPressableButton {
public:
    ResumeButton() : ScriptPressableButton("resume") {}
    ResumeButton(const ResumeButton&) = default;
    static std::vector<Field> fields() { return ButtonBehaviour::fields(); }
    void Clicked() override;
};
GR_COMPONENT(ResumeButton, "ResumeButton");

// Ends the level as MissionAborted, then lets time run again.
class GiveUpButton : public ScriptPressableButton {
public:
    GiveUpButton() : ScriptPressableButton("giveup") {}
    GiveUpButton(const GiveUpButton&) = default;
    static std::vector<Field> fields() { return ButtonBehaviour::fields(); }
    void Clicked() override;
};
GR_COMPONENT(GiveUpButton, "GiveUpButton");

}  // namespace gr
