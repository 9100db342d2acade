#pragma once
// The badge that marks something new to buy on a shop button: from its
// first frame it rocks to 179 degrees and back (1 s each way, starting
// after a random delay of up to 1 s, so badges rock out of step) and pulses
// to 0.8 of its size and back every 0.1 s, on unscaled time.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class Transform;

class NewItemSign : public Behaviour {
public:
    static constexpr float ROTATION = 179.0f;
    static constexpr float ROTATION_TIME = 1.0f;
    static constexpr float MAX_DELAY = 1.0f;
    static constexpr float SCALE = 0.8f;
    static constexpr float SCALE_TIME = 0.1f;

    NewItemSign() = default;
    NewItemSign(const NewItemSign&) = default;

    void Start() override;
};
GR_COMPONENT(NewItemSign, "NewItemSign");

// Starts the two endless rocking and pulsing tweens of a decoration.
void startSwayAndPulse(Transform& t, float rotation, float rotationTime, float maxDelay, float scale, float scaleTime);

}  // namespace gr
