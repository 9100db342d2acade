#include "app/ScriptPlayer.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/ScriptActions.h"
#include "app/ScriptInput.h"
#include "app/ScriptTargets.h"
#include "level/GameStatus.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/KeyShortcut.h"

namespace gr {

namespace {

// Frame times are sums of 1/60 s, so a time written as 0.5 is reached by
// a frame that lands a rounding error short of it.
constexpr double TIME_TOLERANCE = 1e-6;

// Whether a live key shortcut (the pause or resume button) takes Escape.
bool escapeHasAButton() {
    const InputControl escape{InputControl::Kind::Key, static_cast<int>(KeyCode::Escape), 0};
    for (KeyShortcut* shortcut : KeyShortcut::all()) {
        for (const InputControl& control : shortcut->controls()) {
            if (control == escape) return true;
        }
    }
    return false;
}

bool levelIsRunning() { return Engine::current().findObjectOfType<LevelManager>() != nullptr; }

}  // namespace

ScriptPlayer::ScriptPlayer(Script script) : script_(std::move(script)) {}

void ScriptPlayer::frameStart() {
    InputSystem* input = InputSystem::find();
    if (input != nullptr) {
        for (const InputEvent& e : nextFrame_) input->push(e);
    }
    nextFrame_.clear();
    const std::optional<double> now = scriptTime();
    if (!now) return;
    const auto& events = script_.events();
    while (next_ < events.size() && events[next_].t <= *now + TIME_TOLERANCE) {
        // Counted first, so an action that throws is not played again next frame.
        const std::size_t index = next_++;
        play(index, input);
    }
}

void ScriptPlayer::pressOnce(InputSystem* input, const InputEvent& down, const InputEvent& up) {
    input->push(down);
    nextFrame_.push_back(up);
}

void ScriptPlayer::play(std::size_t index, InputSystem* input) {
    const ScriptEvent& event = script_.events()[index];
    switch (event.action) {
        case ScriptAction::Press:
        case ScriptAction::Release:
        case ScriptAction::Move:
        case ScriptAction::Scroll:
        case ScriptAction::ReleaseAll:
            if (input == nullptr) return skip(index, "there is no input system");
            if (const std::optional<InputEvent> raw = inputEventOf(event)) input->push(*raw);
            return;
        case ScriptAction::Tap: {
            if (input == nullptr) return skip(index, "there is no input system");
            // At the centre unless the entry names a point.
            tapAt(input, screenPixelsOf(event.x.value_or(0.5), event.y.value_or(0.5)));
            return;
        }
        case ScriptAction::Click: {
            if (input == nullptr) return skip(index, "there is no input system");
            const ScriptTargets::Found target = ScriptTargets::button(event.button);
            if (!target.point) return skip(index, target.why);
            tapAt(input, *target.point);
            return;
        }
        case ScriptAction::Pause:
        case ScriptAction::Resume: {
            const bool pause = event.action == ScriptAction::Pause;
            // Escape toggles, so a resume of a running level would pause it.
            if (levelIsRunning() && pause == (LevelManager::status == GameStatus::Paused)) {
                return skip(index, pause ? "the game is already paused" : "the game is not paused");
            }
            if (ScriptActions::run(to_string(event.action))) return;
            if (input != nullptr && escapeHasAButton()) {
                pressOnce(input, InputEvent::keyEvent(KeyCode::Escape, true),
                          InputEvent::keyEvent(KeyCode::Escape, false));
                return;
            }
            if (!levelIsRunning()) return skip(index, "no pause button and no level here");
            LevelManager::PauseGame(pause);
            return;
        }
        case ScriptAction::GiveUp:
            if (ScriptActions::run("giveup")) return;
            if (!levelIsRunning()) return skip(index, "no level here to give up");
            // What the pause screen's give-up button does: end the level, then let time run.
            LevelManager::TryInvokeOnLevelEnded(LevelEndedReason::MissionAborted);
            LevelManager::PauseGame(false);
            return;
        case ScriptAction::Next:
        case ScriptAction::Revive:
        case ScriptAction::Double:
            if (!ScriptActions::run(to_string(event.action))) skip(index, "nothing on screen takes it");
            return;
    }
}

void ScriptPlayer::tapAt(InputSystem* input, Vector2 at) {
    // A finger, as on the phone: once lifted it leaves nothing behind,
    // where a mouse would stay on the screen and be hit-tested for hover on
    // every later frame.
    pressOnce(input, InputEvent::touch(InputEvent::Kind::TouchDown, SCRIPT_FINGER_ID, at),
              InputEvent::touch(InputEvent::Kind::TouchUp, SCRIPT_FINGER_ID, at));
}

void ScriptPlayer::skip(std::size_t index, const std::string& why) {
    const ScriptEvent& event = script_.events()[index];
    skipped_.push_back({index, event.t, event.action, event.button, why});
    Log::Warning("script: events[" + std::to_string(index) + "] (" + to_string(event.action) + " at " +
                 nlohmann::json(event.t).dump() + " s) skipped: " + why);
}

}  // namespace gr
