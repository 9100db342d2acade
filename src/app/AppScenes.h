#pragma once
// Every scene the game can load, registered with the engine under its name,
// and the choice of the scene a run starts with. A new screen adds its
// builder to registerAll(); the app itself only loads the start scene.
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace gr {

class Engine;
class IDecisionMaker;
class TemplateLibrary;

class AppScenes {
public:
    // Shows the art set, glow and particles until the game's screens exist.
    static constexpr const char* ART_TEST = "ArtTest";
    static constexpr const char* HOME = "Home";

    // `templates` are the game's object templates; they must outlive the engine's scenes.
    static void registerAll(Engine& engine, TemplateLibrary& templates);
    // A runner of the loaded content's enemy policy (policies/enemy-ship.json)
    // for one ship, or null when the content has none.
    static std::shared_ptr<IDecisionMaker> shippedEnemyPolicy();
    // The scene --scene names, else the game scene for --level, else "Home"
    // once it is registered, else the art test scene.
    static std::string startScene(const Options& options, const Engine& engine);
    // The scenes a run can start in, for messages.
    static std::string knownScenes(const Engine& engine);
};

}  // namespace gr
