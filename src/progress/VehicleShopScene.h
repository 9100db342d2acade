#pragma once
// The vehicle shop scene ("VehicleSelect"): a lit platform on a track
// across the screen, where the carousel's vehicles drive in and out under
// gravity; the vehicle's name, price and place in the line-up at the top,
// the lock over it, the Buy or Equip button under it, arrows at the sides,
// the equipped vehicle's picture in the corner, the coin balance, the way
// back home and the description pop-up.
//
// Keys: Left/Right (A/D, the pad's d-pad, shoulders and stick) browse,
// Enter (the pad's A) buys or equips, Escape (the pad's B or Back) goes
// back, or closes the pop-up when it is open.
#include <string>

namespace gr {

class Engine;
class TemplateLibrary;
class VehicleShop;

class VehicleShopScene {
public:
    static constexpr const char* NAME = "VehicleSelect";
    // World units from the centre to the top of the screen.
    static constexpr float CAMERA_SIZE = 4.5f;
    // Height of the platform's top, where the vehicles stand.
    static constexpr float FLOOR_Y = -1.0f;

    // Registers the scene under NAME. `templates` hold the vehicles' object
    // templates and must outlive the engine's scenes.
    static void Register(Engine& engine, const TemplateLibrary& templates);
    // Builds the scene's objects into the scene being built; returns the shop.
    static VehicleShop& Build(const TemplateLibrary& templates);
};

}  // namespace gr
