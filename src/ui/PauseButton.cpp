/*
 * Offers a button to scripts only while it is enabled, and turns its clicks into calls on
 * LevelManager.
 */
#include "ui/PauseButton.h"

#include "level/GameStatus.h"
#include "level/LevelManager.h"

namespace gr {

void ScriptPressableButton::OnEnable() {
    ButtonBehaviour::OnEnable();
    scriptAction_ = ScriptActions::set(actionName_, [this] { press(); });
}

void ScriptPressableButton::OnDisable() {
    // The registered action holds a bare pointer to this button, so it goes first.
    scriptAction_.reset();
    ButtonBehaviour::OnDisable();
}

void PauseButton::Clicked() { LevelManager::PauseGame(true); }

void ResumeButton::Clicked() { LevelManager::PauseGame(false); }

void GiveUpButton::Clicked() {
    // The level is ended before the pause is lifted.
    LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::MissionAborted);
    LevelManager::PauseGame(false);
}

}  // namespace gr
