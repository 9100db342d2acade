#pragma once
// The home screen's play button, a clickable picture in the world beside
// the demonstration vehicle. Pressing darkens the picture, letting go
// lightens it again; a click tosses the demonstration vehicle off its
// planet (the autopilot lets go of its wheels and the body gets an upward
// kick) and fades straight to the game scene: the vehicle jumps off as the
// screen goes dark. Without a demonstration vehicle it only fades.
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/SpriteRenderer.h"
#include "ui/WorldButton.h"

namespace gr {

class AutoPilot;
class VehicleController;

class PlayButton : public WorldButton, public PointerDownHandler, public PointerUpHandler {
public:
    // How much darker a pressed picture is, per colour channel.
    static constexpr float PRESS_SHADE = 0.0825f;
    static constexpr float SHADE_TIME = 0.2f;
    // The kick along the vehicle body's up direction.
    static constexpr float TOSS_IMPULSE = 100.0f;

    // The controller of the home screen's demonstration vehicle; may be absent.
    Ref<VehicleController> vehicleController;
    // The autopilot that drives it; may be absent.
    Ref<AutoPilot> autoPilot;
    // The button's picture; the one on its own object when not set.
    Ref<SpriteRenderer> spriteRenderer;

    PlayButton() = default;
    PlayButton(const PlayButton& other)
        : WorldButton(other),
          PointerDownHandler(),
          PointerUpHandler(),
          vehicleController(other.vehicleController),
          autoPilot(other.autoPilot),
          spriteRenderer(other.spriteRenderer) {}
    static std::vector<Field> fields();

    void Start() override;
    void handlePointerDown(PointerEventData& eventData) override;
    void handlePointerUp(PointerEventData& eventData) override;

    // Tosses the vehicle and fades to the database's game scene.
    void SelectScene();
    void ShakeAndFade(const std::string& scene);

private:
    void shade(float by);

    Subscription ownClick_;
};
GR_COMPONENT(PlayButton, "PlayButton");

}  // namespace gr
