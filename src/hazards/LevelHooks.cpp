/*
 * Gives each hook a working default at program start, so code that calls one needs no check for an
 * empty function.
 */
#include "hazards/LevelHooks.h"

#include "level/Layers.h"
#include "platform/graphics/Camera.h"

namespace gr {

namespace {
bool noLevelEnd() { return false; }
Camera* mainCamera() { return Camera::main(); }
int fixedVehicleLayer() { return Layers::VEHICLE; }
void noGravity(Rigidbody2D&) {}
}  // namespace

std::function<bool()> LevelHooks::levelHasEnded = noLevelEnd;
std::function<Camera*()> LevelHooks::gameSceneCamera = mainCamera;
std::function<int()> LevelHooks::vehicleLayer = fixedVehicleLayer;
std::function<void(Rigidbody2D&)> LevelHooks::registerRigidbody = noGravity;
Event<> LevelHooks::OnPlayerRevive;

// A hook with a default needs a line here too, or it keeps calling the function its last owner
// installed.
void LevelHooks::reset() {
    levelHasEnded = noLevelEnd;
    gameSceneCamera = mainCamera;
    vehicleLayer = fixedVehicleLayer;
    registerRigidbody = noGravity;
}

}  // namespace gr
