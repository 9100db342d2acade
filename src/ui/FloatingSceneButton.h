#pragma once
// A scene button that bobs up and down for ever: after `delay` seconds its
// local y moves to 20 over TIME seconds and back, ease in-out sine. Several
// with different delays float out of step.
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "ui/SceneButton.h"

namespace gr {

class FloatingSceneButton : public SceneButton {
public:
    // Seconds of one float movement.
    static constexpr float TIME = 2.0f;
    // Local y the button floats to.
    static constexpr float FLOAT_Y = 20.0f;

    // Seconds before the floating starts.
    float delay = 0.0f;

    FloatingSceneButton() = default;
    FloatingSceneButton(const FloatingSceneButton&) = default;
    static std::vector<Field> fields();

    void Start() override;
};
GR_COMPONENT(FloatingSceneButton, "FloatingSceneButton");

}  // namespace gr
