#pragma once
// Builds the rockets shop screen ("RocketSelect") in code: the starry
// backdrop, the curved strip of rocket cards in the world, the vehicle
// display beside it (hidden until opened) and the interface over both:
// header, coins, arrows, price, fit and buy buttons, the back buttons and
// the description pop-up. Button objects carry names scripts can click
// ("BackButton", "PreviousRocketButton", "NextRocketButton", "FitButton",
// "BuyButton", "DisplayBackButton").
#include <string>

namespace gr {

class Engine;
class TemplateLibrary;

class RocketSelectScene {
public:
    static constexpr const char* NAME = "RocketSelect";

    // Registers the screen; `templates` (the vehicles' templates for the
    // display) must outlive the engine's scenes.
    static void Register(Engine& engine, const TemplateLibrary& templates);
    // Builds the screen into the scene being built.
    static void Build(const TemplateLibrary& templates);
};

}  // namespace gr
