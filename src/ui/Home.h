#pragma once
// The home screen's behaviour: at creation it shows the way to level select
// only when the player's current vehicle has at least one rocket fitted
// (levels are made to be flown between). Pressing play with no rocket
// fitted raises OnTriedPlayWithoutRockets (the tutorial's hint about the
// rockets shop) and plays all the same.
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "ui/SceneButton.h"

namespace gr {

class Home : public Behaviour {
public:
    static inline Event<> OnTriedPlayWithoutRockets;

    // The button that leads to level select.
    Ref<SceneButton> levels;

    Home() = default;
    Home(const Home&) = default;
    static std::vector<Field> fields() { return {field("levels", &Home::levels)}; }

    void Awake() override;
};
GR_COMPONENT(Home, "Home");

}  // namespace gr
