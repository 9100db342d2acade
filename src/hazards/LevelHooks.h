#pragma once
// What the hazards and absorbers read from the level that runs them: whether
// the level has ended, the game camera, the vehicle layer, the planets' pull
// and the revive event. The level manager owns that state; it points these
// hooks at it when it starts. Until it does, the defaults below stand in
// (a level that never ends, the main camera, the fixed vehicle layer, no
// gravity registration, no revive event), which is also what small test
// scenes get.
#include <functional>

#include "foundation/Event.h"

namespace gr {

class Camera;
class Rigidbody2D;

struct LevelHooks {
    // True from the handling of a level end until the next vehicle is in play.
    static std::function<bool()> levelHasEnded;
    // The game scene's main camera (lens, black holes); may return null.
    static std::function<Camera*()> gameSceneCamera;
    // The layer the player's vehicle is on (the database's vehicleLayer).
    static std::function<int()> vehicleLayer;
    // Puts a body under the planets' pull (a knocked-loose asteroid).
    static std::function<void(Rigidbody2D&)> registerRigidbody;
    // Raised with the level's OnPlayerRevive (black holes re-arm on it).
    static Event<> OnPlayerRevive;

    // Back to the defaults; listeners of OnPlayerRevive stay (tests, and the
    // level manager when it goes).
    static void reset();
};

}  // namespace gr
