#pragma once
// The home screen ("Home"): the game's title, a planet that the player's
// vehicle drives round on autopilot and the play button on its face, the ways to level
// select, the vehicle shop and the rockets shop, and the settings and exit
// buttons. Every scene change fades through the scene's fader.
//
// Until the level select, the two shops and the settings screen are built,
// each of their names loads a plain screen with its name and a way home.
#include <string>

namespace gr {

class Camera;
class Engine;
class TemplateLibrary;

class HomeScene {
public:
    static constexpr const char* NAME = "Home";
    static constexpr const char* LEVEL_SELECT = "LevelSelect";
    static constexpr const char* VEHICLE_SELECT = "VehicleSelect";
    static constexpr const char* ROCKET_SELECT = "RocketSelect";

    // World units from the centre to the top of the screen on 16:9 and
    // wider screens (the home screen shows more height on squarer ones).
    static constexpr float CAMERA_SIZE = 5.4f;

    // Registers the home scene (under "Home" and the database's home scene
    // name), and a stand-in under each menu screen's name (level select, the
    // shops, the database's settings scene) that no scene is registered
    // under yet, so register the real screens first. The equipped vehicle
    // is built from its template in `templates`; without one (or without
    // its template) the planet shows the vehicle's picture.
    static void Register(Engine& engine, const TemplateLibrary* templates = nullptr);
    // Builds the home screen's objects into the scene being built.
    static void Build(const TemplateLibrary* templates = nullptr);
    // Builds a stand-in screen titled `title` with a button back home.
    static void BuildStandIn(const std::string& title);
    // What every menu screen stands on, built into the scene being built:
    // the data manager, the sound manager and the main camera over the starry background.
    static Camera& BuildMenuBackdrop();
    // The database's home scene name, or "Home".
    static std::string HomeSceneName();
};

}  // namespace gr
