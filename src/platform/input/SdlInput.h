#pragma once
// Turns SDL's events into the input system's events: keys, the mouse (in
// drawable pixels from the bottom-left, like everything on screen), fingers,
// and the first game controller plugged in. The app feeds it every event
// the window passes on. A lost window focus lets go of everything held, so
// no key stays down while the player is elsewhere. A listener (onInput) may
// watch what goes through.
#include <cstdint>
#include <functional>

#include "platform/input/InputEvent.h"

union SDL_Event;
struct _SDL_GameController;

namespace gr {

class InputSystem;

class SdlInput {
public:
    // Starts SDL's game-controller support (a warning, not an error, when it
    // is missing: keys, mouse and touch still work).
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void feed(const SDL_Event& event, InputSystem& input);

    // Sees every event this hands the input system, as it hands it over
    // (how `--record` hears the player).
    std::function<void(const InputEvent&)> onInput;

private:
    void send(InputSystem& input, const InputEvent& event);
    void openController(int deviceIndex, InputSystem& input);
    void closeController(std::int32_t instanceId, InputSystem& input);

    bool controllersReady_ = false;
    _SDL_GameController* controller_ = nullptr;
    std::int32_t controllerId_ = -1;
};

}  // namespace gr
